#pragma once

#include <QString>
#include <functional>
#include <memory>

class TSQLiteDatabase;
struct StoredListing;

// The collected listings as they stand when the snapshot is taken. It reads through
// its own connection inside one read transaction, so a run that keeps writing (the
// database is in WAL mode) changes nothing it sees. Raises SQLiteException.
class ListingSnapshot {
public:
    explicit ListingSnapshot(const QString &databasePath);
    ~ListingSnapshot();
    ListingSnapshot(const ListingSnapshot &) = delete;
    ListingSnapshot &operator=(const ListingSnapshot &) = delete;

    qint64 count();
    // Visits the listings one at a time in collection order, without holding them all.
    void forEach(const std::function<void(const StoredListing &)> &visit);

private:
    std::unique_ptr<TSQLiteDatabase> m_db;
    bool m_hasTable = false;
};
