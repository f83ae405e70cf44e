#include "store/ListingStore.h"

#include "store/RunStore.h"
#include "store/SqliteListingTable.h"
#include "store/StoreException.h"

#include <algorithm>

ListingStore::ListingStore(QString databasePath, QObject *parent)
    : QObject(parent)
    , m_openTable([path = std::move(databasePath)] {
        return std::make_unique<SqliteListingTable>(path, busyWaitMs);
    }) {
    m_commitTimer.setSingleShot(true);
    m_commitTimer.setInterval(commitDelayMs);
    connect(&m_commitTimer, &QTimer::timeout, this, &ListingStore::writeOnTimer);
}

ListingStore::ListingStore(RunStore &store, QObject *parent)
    : ListingStore(QString(), parent) {
    m_openTable = [&store] {
        return store.openListingTable(busyWaitMs);
    };
}

ListingStore::~ListingStore() {
    try {
        close();
    } catch (...) {
        // Nothing sensible is left to do with a failing write while shutting down.
    }
}

void ListingStore::open() {
    if (!m_table)
        m_table = m_openTable();
}

bool ListingStore::isWaiting(const DedupProbe &probe) const {
    return std::any_of(m_batch.cbegin(), m_batch.cend(),
                       [&](const StoredListing &l) { return sameUnderRule(probe, l); });
}

bool ListingStore::isDuplicate(DedupRule rule, const QString &title, const QString &address,
                               const QString &mobile, const QString &phone) {
    if (isWaiting({rule, title, address, mobile, phone}))
        return true;
    open();
    return m_table->contains(rule, title, address, mobile, phone);
}

void ListingStore::insert(const StoredListing &listing) {
    m_batch.append(listing);
    if (m_batch.size() >= commitBatchRows)
        flush();
    else if (!m_commitTimer.isActive())
        m_commitTimer.start(commitDelayMs);
}

QVector<bool> ListingStore::takeInNew(const QVector<CandidateListing> &offered) {
    QVector<DedupProbe> probes;
    probes.reserve(offered.size());
    for (const CandidateListing &o : offered)
        probes.append({o.rule, o.listing.title, o.listing.address, o.listing.mobile, o.listing.phone});
    open();
    QVector<bool> duplicate;
    try {
        // One listing asks through the statement prepared once.
        if (probes.size() == 1) {
            const DedupProbe &p = probes.front();
            duplicate = {m_table->contains(p.rule, p.title, p.address, p.mobile, p.phone)};
        } else {
            duplicate = m_table->containing(probes);
        }
    } catch (...) {
        if (m_table->isBroken())
            dropConnection();
        throw;
    }
    // The table's answer holds for the whole batch: nothing of it is written yet.
    for (qsizetype i = 0; i < offered.size(); ++i) {
        if (!duplicate[i] && isWaiting(probes[i]))
            duplicate[i] = true;
        if (!duplicate[i])
            m_batch.append(offered[i].listing);
    }
    writeSoon();
    return duplicate;
}

void ListingStore::decide(QVector<CandidateListing> batch,
                          std::function<void(const IntakeVerdicts &)> answer) {
    IntakeVerdicts verdicts;
    try {
        verdicts.duplicate = takeInNew(batch);
    } catch (const std::exception &e) {
        verdicts.error = QString::fromUtf8(e.what());
    }
    answer(verdicts);
}

bool ListingStore::renewLease() {
    open();
    try {
        return m_table->renewLease();
    } catch (...) {
        if (m_table->isBroken())
            dropConnection();
        throw;
    }
}

void ListingStore::writeSoon() {
    if (m_batch.size() >= commitBatchRows)
        writeOnTimer();
    else if (!m_batch.isEmpty() && !m_commitTimer.isActive())
        m_commitTimer.start(commitDelayMs);
}

void ListingStore::writeBatch(const FollowUpSearches *finishing) {
    open();
    int keptElsewhere = 0;
    try {
        keptElsewhere =
            finishing ? m_table->writeFinishingSearch(m_batch, *finishing) : m_table->write(m_batch);
    } catch (...) {
        if (m_table->isBroken())
            dropConnection();
        throw;
    }
    m_batch.clear();
    Q_EMIT batchWritten();
    if (keptElsewhere > 0)
        Q_EMIT keptElsewhereFound(keptElsewhere);
}

void ListingStore::flush() {
    m_commitTimer.stop();
    if (m_batch.isEmpty())
        return;
    try {
        writeBatch(nullptr);
    } catch (...) {
        m_commitTimer.start(retryDelayMs);
        throw;
    }
}

void ListingStore::flushFinishingSearch(const FollowUpSearches &followUps) {
    m_commitTimer.stop();
    try {
        writeBatch(&followUps);
    } catch (...) {
        if (!m_batch.isEmpty())
            m_commitTimer.start(retryDelayMs);
        throw;
    }
}

QString ListingStore::tryFlush() noexcept {
    try {
        flush();
        return QString();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

void ListingStore::writeOnTimer() {
    try {
        flush();
    } catch (const StoreException &e) {
        Q_EMIT writeFailed(QString::fromUtf8(e.what()), e.isBusy());
    } catch (const std::exception &e) {
        Q_EMIT writeFailed(QString::fromUtf8(e.what()), false);
    }
}

void ListingStore::close() {
    const QString failure = tryFlush();
    m_commitTimer.stop();
    dropConnection();
    if (!failure.isNull())
        throw StoreException(failure.toStdString());
}

void ListingStore::dropConnection() {
    m_table.reset();
}
