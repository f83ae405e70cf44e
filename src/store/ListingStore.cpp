#include "store/ListingStore.h"

#include "store/SQLiteWrapper.h"

#include <algorithm>

ListingStore::ListingStore(QString databasePath, QObject *parent)
    : QObject(parent)
    , m_path(std::move(databasePath)) {
    m_commitTimer.setSingleShot(true);
    m_commitTimer.setInterval(commitDelayMs);
    connect(&m_commitTimer, &QTimer::timeout, this, &ListingStore::writeOnTimer);
}

ListingStore::~ListingStore() {
    try {
        close();
    } catch (...) {
        // Nothing sensible is left to do with a failing write while shutting down.
    }
}

void ListingStore::open() {
    if (m_db)
        return;
    auto db = std::make_unique<TSQLiteDatabase>(m_path);
    db->setBusyTimeout(busyWaitMs);
    db->execSQL(QStringLiteral("PRAGMA synchronous = NORMAL"));
    sqlite3 *h = db->handle();
    m_insert = std::make_unique<TSQLiteStatement>(
        h, QStringLiteral("INSERT INTO ditudata(create_time,title,mobile,phone,qq,address,url,city,keyword,"
                          "datasource,x,y) VALUES(?,?,?,?,'',?,?,?,?,?,?,?)"));
    m_sameRecord = std::make_unique<TSQLiteStatement>(
        h, QStringLiteral(
               "SELECT 1 FROM ditudata WHERE title=? AND address=? AND mobile=? AND phone=? LIMIT 1"));
    m_samePhones = std::make_unique<TSQLiteStatement>(
        h, QStringLiteral("SELECT 1 FROM ditudata WHERE mobile=? AND phone=? LIMIT 1"));
    m_sameMobile = std::make_unique<TSQLiteStatement>(
        h, QStringLiteral("SELECT 1 FROM ditudata WHERE mobile=? LIMIT 1"));
    m_sameLandline =
        std::make_unique<TSQLiteStatement>(h, QStringLiteral("SELECT 1 FROM ditudata WHERE phone=? LIMIT 1"));
    m_db = std::move(db);
}

bool ListingStore::isWaiting(DedupRule rule, const QString &title, const QString &address,
                             const QString &mobile, const QString &phone) const {
    return std::any_of(m_batch.cbegin(), m_batch.cend(), [&](const StoredListing &l) {
        if (rule == DedupRule::WholeRecord)
            return l.title == title && l.address == address && l.mobile == mobile && l.phone == phone;
        if (!mobile.isEmpty() && !phone.isEmpty())
            return l.mobile == mobile && l.phone == phone;
        if (!mobile.isEmpty())
            return l.mobile == mobile;
        return !phone.isEmpty() && l.phone == phone;
    });
}

bool ListingStore::isDuplicate(DedupRule rule, const QString &title, const QString &address,
                               const QString &mobile, const QString &phone) {
    if (isWaiting(rule, title, address, mobile, phone))
        return true;
    open();
    TSQLiteStatement *query = nullptr;
    QVariantList params;
    if (rule == DedupRule::WholeRecord) {
        query = m_sameRecord.get();
        params = {title, address, mobile, phone};
    } else if (!mobile.isEmpty() && !phone.isEmpty()) {
        query = m_samePhones.get();
        params = {mobile, phone};
    } else if (!mobile.isEmpty()) {
        query = m_sameMobile.get();
        params = {mobile};
    } else if (!phone.isEmpty()) {
        query = m_sameLandline.get();
        params = {phone};
    } else {
        return false;
    }
    query->bind(params);
    const bool found = query->step();
    query->reset();
    return found;
}

void ListingStore::insert(const StoredListing &listing) {
    m_batch.append(listing);
    if (m_batch.size() >= commitBatchRows)
        flush();
    else if (!m_commitTimer.isActive())
        m_commitTimer.start(commitDelayMs);
}

void ListingStore::writeBatch() {
    open();
    // The write lock is taken at the start, so a busy file fails before any row.
    m_db->execSQL(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        for (const StoredListing &l : std::as_const(m_batch)) {
            m_insert->bind({l.createTime, l.title, l.mobile, l.phone, l.address, l.url, l.city, l.keyword,
                            l.datasource, l.x, l.y});
            m_insert->step();
            m_insert->reset();
        }
        m_db->execSQL(QStringLiteral("COMMIT"));
    } catch (...) {
        m_insert->reset();
        // Whatever went in is taken out again: the whole batch stays waiting.
        if (m_db->inTransaction()) {
            try {
                m_db->execSQL(QStringLiteral("ROLLBACK"));
            } catch (...) {
                dropConnection(); // closing the connection rolls back as well
            }
        }
        throw;
    }
    m_batch.clear();
}

void ListingStore::flush() {
    m_commitTimer.stop();
    if (m_batch.isEmpty())
        return;
    try {
        writeBatch();
    } catch (...) {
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
    } catch (const SQLiteException &e) {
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
        throw SQLiteException(failure.toStdString());
}

void ListingStore::dropConnection() {
    m_sameLandline.reset();
    m_sameMobile.reset();
    m_samePhones.reset();
    m_sameRecord.reset();
    m_insert.reset();
    m_db.reset();
}
