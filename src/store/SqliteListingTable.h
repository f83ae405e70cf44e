#pragma once

#include "store/ListingTable.h"

#include <QHash>
#include <memory>

class TSQLiteDatabase;
class TSQLiteStatement;

// ditudata in dwz.db through a connection of its own, its statements prepared once.
class SqliteListingTable : public ListingTable {
public:
    // A write that meets another connection's lock waits busyWaitMs before it fails as busy.
    SqliteListingTable(const QString &databasePath, int busyWaitMs);
    ~SqliteListingTable() override;

    bool contains(DedupRule rule, const QString &title, const QString &address, const QString &mobile,
                  const QString &phone) override;
    QVector<bool> containing(const QVector<DedupProbe> &probes) override;
    int write(const QVector<StoredListing> &listings) override;
    int writeFinishingSearch(const QVector<StoredListing> &listings,
                             const FollowUpSearches &followUps) override;
    bool isBroken() const override { return m_broken; }

private:
    TSQLiteStatement &statement(const char *sql);
    // finishing: the search in progress leaves the work list, its follow-ups join it.
    void writeInTransaction(const QVector<StoredListing> &listings, const FollowUpSearches *finishing);

    std::unique_ptr<TSQLiteDatabase> m_db;
    std::unique_ptr<TSQLiteStatement> m_insert;
    QHash<const char *, std::shared_ptr<TSQLiteStatement>> m_queries;
    bool m_broken = false;
};
