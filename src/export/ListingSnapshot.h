#pragma once

#include <QString>
#include <functional>
#include <memory>

class ListingReader;
struct StoredListing;

// The collected listings as they stand when the snapshot is taken, from the
// store at the address (dwz.db or a shared PostgreSQL database). It reads
// through its own connection inside one read transaction, so a run that keeps
// writing changes nothing it sees. Raises StoreException.
class ListingSnapshot {
public:
    explicit ListingSnapshot(const QString &address);
    ~ListingSnapshot();
    ListingSnapshot(const ListingSnapshot &) = delete;
    ListingSnapshot &operator=(const ListingSnapshot &) = delete;

    qint64 count();
    // Visits the listings one at a time in collection order, without holding them all.
    void forEach(const std::function<void(const StoredListing &)> &visit);

private:
    std::unique_ptr<ListingReader> m_reader;
};
