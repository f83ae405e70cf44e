#pragma once

#include "export/MapSelection.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <optional>

// The stored listings as the map view draws them, read on a worker thread and
// handed to the page in chunks: each chunk a JSON array of points
// [latitude, longitude, source label, name, mobile, landline, address,
// datum known (1/0)], in the tiles' datum.
struct MapPointSet {
    qint64 matching = 0;           // listings the filter let through
    qint64 placed = 0;             // of them, the ones on the map
    qint64 withoutCoordinates = 0; // of them, the ones with no usable coordinates
    qint64 unknownDatum = 0;       // placed as collected: their source's datum is not known
    QList<QByteArray> chunks;
    std::optional<MapBounds> extent; // around the placed points
    // Every city and keyword of the store (keywords without their blanks), for
    // the filter's lists whatever the filter.
    QStringList cities;
    QStringList keywords;
};

// Reads the store at the address through its own connection. Stops early,
// returning what it has, when cancelled turns true. Raises StoreException.
MapPointSet readMapPoints(const QString &storeAddress, const ListingFilter &filter, GeoDatum tileDatum,
                          int chunkSize, const std::atomic<bool> *cancelled = nullptr);
