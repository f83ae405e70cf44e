#pragma once

#include "store/IntakeStore.h"
#include "store/ListingTable.h"

#include <QObject>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class ListingStore;
class QTimer;
class RunStore;

// The run's listings on a thread of their own: a ListingStore made on that
// thread, with its connection, does the duplicate tests and the writes as
// queued jobs, in the order sent, and its answers come back on the thread
// that owns the worker. The window's thread sends a page's test and goes on;
// a store 100 ms away costs it nothing. The lease of the search in progress
// is renewed on the same thread, so a busy window cannot lose it.
//
// A store on the same machine (dwz.db) may do its jobs inline instead, on the
// owner's thread, each answered before the call returns.
class StoreWorker : public QObject, public IntakeStore {
    Q_OBJECT
public:
    enum class Placement { OwnThread, Inline };
    // openStore runs on the worker's thread. runStore: the run's work list,
    // parameters and key book. On a thread of its own the worker's jobs use
    // its sibling, with a connection of their own; in line, runStore itself.
    StoreWorker(std::function<std::unique_ptr<ListingStore>()> openStore, RunStore &runStore,
                Placement placement, QObject *parent = nullptr);
    // Waits for the jobs sent, writes what is waiting and ends the thread.
    ~StoreWorker() override;

    // ListingStore::takeInNew on the worker.
    void decide(QVector<CandidateListing> batch, std::function<void(const IntakeVerdicts &)> answer) override;
    bool answersAtOnce() const override { return !m_ownThread; }
    // Writes what is waiting and finishes the search in progress with its
    // follow-ups in the same transaction (ListingStore::flushFinishingSearch),
    // after the jobs sent before. answer: a null text once done, else why not.
    void finishSearch(const FollowUpSearches &followUps, std::function<void(const QString &failure)> answer);
    // Writes what is waiting, after the jobs sent before; a failure is told by writeFailed.
    void flushSoon();
    // Renews the lease every intervalMs until dropLease (leaseLost, leaseFailed).
    void keepLease(int intervalMs);
    void dropLease();

    // Runs job with the run's store on the worker, behind the jobs sent before;
    // answer gets what it returned on the owner's thread, or failed the text of
    // what it raised. In line, both are called before ask returns and what the
    // job raises goes to the caller, as any store call of the window's thread.
    template <typename T>
    void ask(std::function<T(RunStore &)> job, std::function<void(T)> answer,
             std::function<void(const QString &)> failed) {
        if (!m_ownThread) {
            answer(job(runStore()));
            return;
        }
        post([this, job = std::move(job), answer = std::move(answer), failed = std::move(failed)] {
            try {
                T value = job(runStore());
                this->answer([answer, value = std::move(value)] { answer(value); });
            } catch (const std::exception &e) {
                const QString why = QString::fromUtf8(e.what());
                this->answer([failed, why] { failed(why); });
            }
        });
    }
    // A job whose outcome nobody waits for (a key's use today); a failure is
    // only noted in the log.
    void tell(std::function<void(RunStore &)> job, const QString &what);
    // job with the run's store, waited for like flush() below; raises what it raised.
    template <typename T> T call(const std::function<T(RunStore &)> &job) {
        std::optional<T> value;
        waitFor([&] { value.emplace(job(runStore())); });
        return std::move(*value);
    }

    // The calls below wait for the worker: for the start and end of a run and
    // the clear, never for a listing. Every answer due by then is delivered
    // before they return.
    // ListingStore::flush(); raises like it.
    void flush();
    QString tryFlush() noexcept;
    // ListingStore::close(); raises like it.
    void close();

    // Accepted listings not yet written, as of the last job done.
    int pendingCount() const { return m_pending.load(); }
    // In line the run's store shares dwz.db with the listings: what is waiting
    // is written now, raising like flush(), so that the run store's connection
    // never waits on it. On its own thread nothing is needed: the listings go
    // to tables of their own and the jobs run in the order sent.
    void writeAheadOfRunStore();

    // Without waiting, each answered on the owner's thread once the jobs sent
    // before are done, behind their answers (Inline: before it returns).
    // The accepted listings not yet written, in memory: no round trip to the store.
    void pendingThen(std::function<void(const QVector<StoredListing> &)> answer);
    // tryFlush() after the jobs sent before: a null text once written, else why not.
    void flushThen(std::function<void(const QString &failure)> answer);

Q_SIGNALS:
    // As ListingStore's.
    void writeFailed(const QString &message, bool busy);
    void keptElsewhereFound(int count);
    // The instance holds no search in progress any more: another took it over.
    void leaseLost();
    // The lease could not be renewed: the store is gone.
    void leaseFailed(const QString &message);

private:
    // Runs job on the worker and waits for it; raises what it raised.
    void waitFor(const std::function<void()> &job, bool deliverAnswers = true);
    void post(std::function<void()> job);
    // Hands fn to the owner's thread, behind the answers before it.
    void answer(std::function<void()> fn);
    void renewLease();
    void notePending();
    // The store the jobs use, on the thread they run on.
    RunStore &runStore() { return m_ownRunStore ? *m_ownRunStore : m_runStore; }

    bool m_ownThread = true;
    QThread m_thread;
    QObject *m_context = nullptr;            // lives on m_thread: the jobs run in its name
    QObject m_answers;                       // on the owner's thread: the answers are delivered in its name
    RunStore &m_runStore;                    // the owner's
    std::unique_ptr<RunStore> m_ownRunStore; // its sibling, made and used on m_thread
    std::unique_ptr<ListingStore> m_store;   // used on m_thread only
    QTimer *m_leaseTimer = nullptr;          // on m_thread
    std::atomic<int> m_pending{0};
};
