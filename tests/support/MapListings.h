#pragma once

#include "store/StoredListing.h"

#include <QString>
#include <QVector>

// Listings for the map view's tests and benchmark: spread around three cities
// (珠海市, 广州市, 深圳市), from all seven sources in turn, each in its own
// source's datum as the services hand them out (BD-09 for Baidu and so on);
// every eleventh listing has no coordinates. Titles are unique ("店1" …).
QVector<StoredListing> mapTestListings(int count);

// Writes them into ditudata of the dwz.db at the path (made by the window's
// start), in one transaction.
void storeListings(const QString &databasePath, const QVector<StoredListing> &listings);
