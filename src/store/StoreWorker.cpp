#include "store/StoreWorker.h"

#include "store/ListingStore.h"
#include "store/RunStore.h"
#include "store/StoreException.h"
#include "util/MemoLog.h"

#include <QCoreApplication>
#include <QTimer>
#include <exception>

StoreWorker::StoreWorker(std::function<std::unique_ptr<ListingStore>()> openStore, RunStore &runStore,
                         Placement placement, QObject *parent)
    : QObject(parent)
    , m_ownThread(placement == Placement::OwnThread)
    , m_runStore(runStore) {
    m_context = new QObject(m_ownThread ? nullptr : this);
    if (m_ownThread) {
        m_thread.setObjectName(QStringLiteral("store worker"));
        m_context->moveToThread(&m_thread);
        connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
        m_thread.start();
    }
    post([this, openStore = std::move(openStore)] {
        if (m_ownThread)
            m_ownRunStore = m_runStore.sibling();
        m_store = openStore();
        // Emitted on this thread: they reach the owner behind the answers posted before them.
        connect(m_store.get(), &ListingStore::writeFailed, m_context,
                [this](const QString &message, bool busy) {
                    notePending();
                    Q_EMIT writeFailed(message, busy);
                });
        connect(m_store.get(), &ListingStore::batchWritten, m_context, [this] { notePending(); });
        connect(m_store.get(), &ListingStore::keptElsewhereFound, m_context,
                [this](int count) { Q_EMIT keptElsewhereFound(count); });
        m_leaseTimer = new QTimer(m_context);
        connect(m_leaseTimer, &QTimer::timeout, m_context, [this] { renewLease(); });
    });
}

StoreWorker::~StoreWorker() {
    // The answers still due are dropped: those who asked may be gone already.
    waitFor(
        [this] {
            delete m_leaseTimer;
            m_leaseTimer = nullptr;
            // Its destructor writes what is waiting.
            m_store.reset();
            m_ownRunStore.reset();
        },
        false);
    if (m_ownThread) {
        m_thread.quit();
        m_thread.wait();
    }
}

void StoreWorker::post(std::function<void()> job) {
    if (m_ownThread)
        QMetaObject::invokeMethod(m_context, std::move(job), Qt::QueuedConnection);
    else
        job();
}

void StoreWorker::answer(std::function<void()> fn) {
    if (m_ownThread)
        QMetaObject::invokeMethod(&m_answers, std::move(fn), Qt::QueuedConnection);
    else
        fn();
}

void StoreWorker::waitFor(const std::function<void()> &job, bool deliverAnswers) {
    std::exception_ptr failure;
    const auto run = [&] {
        try {
            job();
        } catch (...) {
            failure = std::current_exception();
        }
        notePending();
    };
    if (m_ownThread)
        QMetaObject::invokeMethod(m_context, run, Qt::BlockingQueuedConnection);
    else
        run();
    // What the jobs before answered is in by now.
    if (deliverAnswers)
        QCoreApplication::sendPostedEvents(&m_answers, QEvent::MetaCall);
    if (failure)
        std::rethrow_exception(failure);
}

void StoreWorker::notePending() {
    m_pending.store(m_store ? m_store->pendingCount() : 0);
}

void StoreWorker::decide(QVector<CandidateListing> batch,
                         std::function<void(const IntakeVerdicts &)> answerFn) {
    post([this, batch = std::move(batch), answerFn = std::move(answerFn)] {
        m_store->decide(batch, [&](const IntakeVerdicts &verdicts) {
            notePending();
            answer([answerFn, verdicts] { answerFn(verdicts); });
        });
    });
}

void StoreWorker::finishSearch(const FollowUpSearches &followUps,
                               std::function<void(const QString &failure)> answerFn) {
    post([this, followUps, answerFn = std::move(answerFn)] {
        QString failure;
        try {
            m_store->flushFinishingSearch(followUps);
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
        notePending();
        answer([answerFn, failure] { answerFn(failure); });
    });
}

void StoreWorker::flushSoon() {
    post([this] {
        try {
            m_store->flush();
        } catch (const StoreException &e) {
            Q_EMIT writeFailed(QString::fromUtf8(e.what()), e.isBusy());
        } catch (const std::exception &e) {
            Q_EMIT writeFailed(QString::fromUtf8(e.what()), false);
        }
        notePending();
    });
}

void StoreWorker::keepLease(int intervalMs) {
    post([this, intervalMs] { m_leaseTimer->start(intervalMs); });
}

void StoreWorker::dropLease() {
    post([this] { m_leaseTimer->stop(); });
}

void StoreWorker::renewLease() {
    try {
        if (!m_store->renewLease())
            Q_EMIT leaseLost();
    } catch (const std::exception &e) {
        m_leaseTimer->stop();
        Q_EMIT leaseFailed(QString::fromUtf8(e.what()));
    }
}

void StoreWorker::tell(std::function<void(RunStore &)> job, const QString &what) {
    post([this, job = std::move(job), what] {
        try {
            job(runStore());
        } catch (const std::exception &e) {
            const QString line = what + QStringLiteral(": ") + QString::fromUtf8(e.what());
            answer([line] { addMemoLog(line); });
        }
    });
}

void StoreWorker::writeAheadOfRunStore() {
    if (!m_ownThread)
        flush();
}

void StoreWorker::flush() {
    waitFor([this] { m_store->flush(); });
}

QString StoreWorker::tryFlush() noexcept {
    QString failure;
    try {
        waitFor([&] { failure = m_store->tryFlush(); });
    } catch (...) {
        failure = QStringLiteral("unknown failure");
    }
    return failure;
}

void StoreWorker::close() {
    waitFor([this] { m_store->close(); });
}

void StoreWorker::pendingThen(std::function<void(const QVector<StoredListing> &)> answerFn) {
    post([this, answerFn = std::move(answerFn)] {
        const QVector<StoredListing> copy = m_store->pending();
        answer([answerFn, copy] { answerFn(copy); });
    });
}

void StoreWorker::flushThen(std::function<void(const QString &failure)> answerFn) {
    post([this, answerFn = std::move(answerFn)] {
        const QString failure = m_store->tryFlush();
        notePending();
        answer([answerFn, failure] { answerFn(failure); });
    });
}
