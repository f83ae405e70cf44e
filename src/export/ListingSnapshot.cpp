#include "export/ListingSnapshot.h"

#include "store/ListingReader.h"

ListingSnapshot::ListingSnapshot(const QString &address)
    : m_reader(openListingReader(address)) {}

ListingSnapshot::~ListingSnapshot() = default;

qint64 ListingSnapshot::count() {
    return m_reader->count();
}

void ListingSnapshot::forEach(const std::function<void(const StoredListing &)> &visit) {
    m_reader->forEach(visit);
}
