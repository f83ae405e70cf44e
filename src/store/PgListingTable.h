#pragma once

#include "store/ListingTable.h"

#include <memory>

class PgConnection;

// ditudata in a PostgreSQL database through a connection of its own.
class PgListingTable : public ListingTable {
public:
    // instanceId: whose taken search writeFinishingSearch finishes.
    PgListingTable(const QString &address, int lockWaitMs, QString instanceId);
    ~PgListingTable() override;

    bool contains(DedupRule rule, const QString &title, const QString &address, const QString &mobile,
                  const QString &phone) override;
    QVector<bool> containing(const QVector<DedupProbe> &probes) override;
    int write(const QVector<StoredListing> &listings) override;
    int writeFinishingSearch(const QVector<StoredListing> &listings,
                             const FollowUpSearches &followUps) override;
    bool renewLease() override;
    bool isBroken() const override;

private:
    // Returns how many were kept already by another instance.
    int insert(const QVector<StoredListing> &listings);

    std::unique_ptr<PgConnection> m_db;
    QString m_instanceId;
};
