#pragma once

#include "store/IntakeStore.h"
#include "store/ListingTable.h"
#include "store/StoredListing.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVector>
#include <functional>
#include <memory>

class RunStore;

// Keeps every accepted listing in ditudata. Accepted listings wait in memory and
// are written together, in one transaction, shortly after the first (or once
// enough pile up), so a busy run costs no sync per row. A write that fails (the
// file locked by another program, a full disk) leaves them waiting: nothing
// accepted is dropped, the next write tries again, and the duplicate test looks
// at the waiting listings as well as at the table.
class ListingStore : public QObject, public IntakeStore {
    Q_OBJECT
public:
    // ditudata of the dwz.db at databasePath.
    explicit ListingStore(QString databasePath, QObject *parent = nullptr);
    // ditudata of the store, through a connection the store opens for it.
    explicit ListingStore(RunStore &store, QObject *parent = nullptr);
    ~ListingStore() override;

    bool isDuplicate(DedupRule rule, const QString &title, const QString &address, const QString &mobile,
                     const QString &phone);
    // Takes the listing in; it is written with the next batch.
    void insert(const StoredListing &listing);
    // isDuplicate() and insert() for each listing in turn, with one statement
    // for the table: a listing is a duplicate when the table or the waiting
    // listings (those taken in before it from the same batch included) hold
    // one its rule calls the same; the others are taken in. One answer per
    // listing, true for a duplicate. Raises when the table cannot be asked, and
    // then takes nothing in; a failing write is told by writeFailed.
    QVector<bool> takeInNew(const QVector<CandidateListing> &offered);
    // takeInNew(), answered at once.
    void decide(QVector<CandidateListing> batch, std::function<void(const IntakeVerdicts &)> answer) override;
    bool answersAtOnce() const override { return true; }
    // Keeps the search this instance has taken its own a while longer
    // (RunStore::renewLease), through this store's connection. Raises like flush().
    bool renewLease();
    // Writes what is waiting; readers on other connections then see it. Raises
    // StoreException when the write fails; the listings keep waiting.
    void flush();
    // Writes what is waiting and, in the same transaction, finishes the search
    // in progress (see ListingTable::writeFinishingSearch). Raises like flush();
    // the listings keep waiting and the search stays in progress.
    void flushFinishingSearch(const FollowUpSearches &followUps = {});
    // flush() that reports a failure instead of raising: the error text, or a
    // null text once nothing waits.
    QString tryFlush() noexcept;
    // Writes what is waiting and drops the connection, e.g. before another
    // connection empties the table. Raises like flush(); the connection is dropped either way.
    void close();

    // Accepted listings not yet in the file.
    int pendingCount() const { return int(m_batch.size()); }
    const QVector<StoredListing> &pending() const { return m_batch; }

    static constexpr int commitDelayMs = 300;
    static constexpr int commitBatchRows = 500;
    // A write that meets another connection's lock waits this long before it
    // gives up and tries again later, so that the window never freezes on it.
    // On the shared store each try waits this long and the write tries again
    // by itself for a while (retryWhileBusy): a lock held for a moment by
    // another instance is no failure.
    static constexpr int busyWaitMs = 250;
    // Time between attempts after a failed write.
    static constexpr int retryDelayMs = 2000;

Q_SIGNALS:
    // A write started by the commit timer failed; busy when another connection
    // held the file. The listings keep waiting and the write is tried again.
    void writeFailed(const QString &message, bool busy);
    // Listings taken in as new turned out, at the write, to be kept already by
    // another instance sharing the store: they are duplicates after all.
    void keptElsewhereFound(int count);
    // What was waiting is written.
    void batchWritten();

private:
    void open();
    // finishing: the search in progress is finished with these follow-ups; none: a plain write.
    void writeBatch(const FollowUpSearches *finishing);
    bool isWaiting(const DedupProbe &probe) const;
    // Writes at once when a batch is full, else starts the commit timer.
    void writeSoon();
    void writeOnTimer();
    void dropConnection();

    std::function<std::unique_ptr<ListingTable>()> m_openTable;
    std::unique_ptr<ListingTable> m_table;
    QVector<StoredListing> m_batch;
    QTimer m_commitTimer;
};
