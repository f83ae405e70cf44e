#include "store/RecentListings.h"

#include "store/ListingReader.h"

QVector<StoredListing> readLatestListings(const QString &databasePath, int limit) {
    return openListingReader(databasePath)->latest(limit);
}
