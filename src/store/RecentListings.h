#pragma once

#include "store/ListingStore.h"

#include <QString>
#include <QVector>

// The latest listings in ditudata, at most limit of them, oldest of them
// first; nothing when the table does not exist yet. Reads through a
// connection of its own, so it may run on any thread. Raises SQLiteException.
QVector<StoredListing> readLatestListings(const QString &databasePath, int limit);
