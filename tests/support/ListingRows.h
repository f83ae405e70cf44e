#pragma once

#include <QString>
#include <QStringList>

// The listings kept in ditudata of a store (dwz.db's path or a postgresql://
// address), one line per listing
// (title, mobile, landline, address, city, keyword, source, x, y joined by "|"),
// sorted, so two runs can be compared whatever the order of arrival.
QStringList storedListingRows(const QString &storeAddress);

// What intake keeps of the given listings, fed one by one in order into a fresh
// database: the reference a run against the simulator must match.
struct OfferedListing {
    QString title;
    QString phone;
    QString address;
    QString city;
    QString keyword; // as the source hands it, with its trailing blank
    QString x;
    QString y;
};
QStringList acceptedListingRows(const QList<OfferedListing> &listings, const QString &sourceLabel,
                                const QString &scratchFolder);
