#pragma once

#include "store/RunStore.h"

#include <memory>

class PgConnection;

// The run's store in a PostgreSQL database that several instances may share.
// Searches are taken with FOR UPDATE SKIP LOCKED and marked with this
// instance's id and a lease. Holds one connection for the work list, key use
// and parameters, opened at first use and again after it was lost; the
// listings go through connections of their own. Raises PgException.
class PgRunStore : public RunStore {
public:
    explicit PgRunStore(QString address);
    ~PgRunStore() override;

    QString address() const override { return m_address; }
    QString shownAddress() const override;
    bool isShared() const override { return true; }
    std::unique_ptr<RunStore> sibling() const override;
    // Who this instance is in keywordMeta.taken_by: host and process.
    const QString &instanceId() const { return m_instanceId; }

    void initDB() override;
    void checkWritable() override;
    void clearData() override;

    void clearKeyword() override;
    int startWorkList(int dituType, const QStringList &hybridList, const QStringList &excludeList,
                      const RunParameters &parameters) override;
    void addKeyword(int dituType, const QStringList &hybridList, const QStringList &excludeList) override;
    // A search this instance already holds in progress comes first (the one a
    // planner took in startWorkList); then the pending search with the lowest
    // id. {"0"} when none is pending; nothing when every pending one is, at
    // this moment, locked by another taker.
    std::optional<QStringList> peakOneKeyword() override;
    void finishTakenKeyword() override;
    void setAsideTakenKeyword() override;
    void returnTakenKeywords() override;
    int leftoverSearches() override;
    bool renewLease() override;
    int leaseRenewalMs() const override { return leaseSeconds() * 1000 / 4; }
    int searchesUnderLease() override;

    qint64 storedListingCount() override;
    std::unique_ptr<ListingTable> openListingTable(int busyWaitMs) override;

    void saveRunParameters(const RunParameters &parameters) override;
    std::optional<RunParameters> loadRunParameters() override;

    void recordKeyUse(int dituType, const QString &key, const KeyDayUse &added) override;
    KeyDayUse keyUseToday(int dituType, const QString &key) override;

    SharedRunStatus status();
    std::optional<SharedRunStatus> sharedStatus() override { return status(); }

    // How long a taken search stays this instance's without a sign of life:
    // a killed instance's search goes to another within about a minute. 60 s;
    // QUORVANT_LEASE_SECONDS shortens it for tests.
    static int leaseSeconds();

private:
    PgConnection &db();

    QString m_address;
    QString m_instanceId;
    std::unique_ptr<PgConnection> m_db;
};

// The instance was seen now: it took, renewed or finished a search.
void noteActivity(PgConnection &db, const QString &instanceId);
// The lease of the search the instance holds in progress, renewed through db;
// false when it holds none (see RunStore::renewLease).
bool renewLeaseOf(PgConnection &db, const QString &instanceId);
