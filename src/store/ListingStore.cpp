#include "store/ListingStore.h"

#include "store/SQLiteWrapper.h"

ListingStore::ListingStore(QString databasePath, QObject *parent)
    : QObject(parent)
    , m_path(std::move(databasePath)) {
    m_commitTimer.setSingleShot(true);
    m_commitTimer.setInterval(commitDelayMs);
    connect(&m_commitTimer, &QTimer::timeout, this, &ListingStore::flush);
}

ListingStore::~ListingStore() {
    try {
        close();
    } catch (...) {
        // Nothing sensible is left to do with a failing commit while shutting down.
    }
}

void ListingStore::open() {
    if (m_db)
        return;
    m_db = std::make_unique<TSQLiteDatabase>(m_path);
    m_db->execSQL(QStringLiteral("PRAGMA synchronous = NORMAL"));
    sqlite3 *h = m_db->handle();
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
}

bool ListingStore::isDuplicate(DedupRule rule, const QString &title, const QString &address,
                               const QString &mobile, const QString &phone) {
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

void ListingStore::insert(const StoredListing &l) {
    open();
    if (m_pending == 0)
        m_db->execSQL(QStringLiteral("BEGIN"));
    m_insert->bind({l.createTime, l.title, l.mobile, l.phone, l.address, l.url, l.city, l.keyword,
                    l.datasource, l.x, l.y});
    m_insert->step();
    m_insert->reset();
    ++m_pending;
    if (m_pending >= commitBatchRows)
        flush();
    else if (!m_commitTimer.isActive())
        m_commitTimer.start();
}

void ListingStore::flush() {
    m_commitTimer.stop();
    if (m_pending == 0 || !m_db)
        return;
    m_pending = 0;
    m_db->execSQL(QStringLiteral("COMMIT"));
}

void ListingStore::close() {
    flush();
    m_sameLandline.reset();
    m_sameMobile.reset();
    m_samePhones.reset();
    m_sameRecord.reset();
    m_insert.reset();
    m_db.reset();
}
