#include "store/SqliteListingTable.h"

#include "store/SQLiteWrapper.h"

#include <algorithm>

SqliteListingTable::SqliteListingTable(const QString &databasePath, int busyWaitMs)
    : m_db(std::make_unique<TSQLiteDatabase>(databasePath)) {
    m_db->setBusyTimeout(busyWaitMs);
    m_db->execSQL(QStringLiteral("PRAGMA synchronous = NORMAL"));
    m_insert = std::make_unique<TSQLiteStatement>(
        m_db->handle(),
        QStringLiteral("INSERT INTO ditudata(create_time,title,mobile,phone,qq,address,url,city,keyword,"
                       "datasource,x,y) VALUES(?,?,?,?,'',?,?,?,?,?,?,?)"));
}

SqliteListingTable::~SqliteListingTable() {
    // Statements go before their connection.
    m_queries.clear();
    m_insert.reset();
}

TSQLiteStatement &SqliteListingTable::statement(const char *sql) {
    std::shared_ptr<TSQLiteStatement> &prepared = m_queries[sql];
    if (!prepared)
        prepared = std::make_shared<TSQLiteStatement>(m_db->handle(), QString::fromLatin1(sql));
    return *prepared;
}

bool SqliteListingTable::contains(DedupRule rule, const QString &title, const QString &address,
                                  const QString &mobile, const QString &phone) {
    const DedupQuery query = dedupQuery(rule, title, address, mobile, phone);
    if (!query.sql)
        return false;
    TSQLiteStatement &select = statement(query.sql);
    QVariantList params;
    for (const QString &value : query.values)
        params.append(value);
    select.bind(params);
    const bool found = select.step();
    select.reset();
    return found;
}

QVector<bool> SqliteListingTable::containing(const QVector<DedupProbe> &probes) {
    QVector<bool> found(probes.size(), false);
    for (const DedupBatchQuery &query : dedupBatchQueries(probes, false)) {
        TSQLiteStatement select(m_db->handle(), query.sql);
        select.bind(query.values);
        while (select.step())
            found[select.columnInt64(0)] = true;
    }
    return found;
}

// dwz.db has one run at a time (the run lock): its duplicate test already saw everything.
int SqliteListingTable::write(const QVector<StoredListing> &listings) {
    writeInTransaction(listings, nullptr);
    return 0;
}

int SqliteListingTable::writeFinishingSearch(const QVector<StoredListing> &listings,
                                             const FollowUpSearches &followUps) {
    writeInTransaction(listings, &followUps);
    return 0;
}

void SqliteListingTable::writeInTransaction(const QVector<StoredListing> &listings,
                                            const FollowUpSearches *finishing) {
    // The write lock is taken at the start, so a busy file fails before any row.
    m_db->execSQL(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        for (const StoredListing &l : listings) {
            m_insert->bind({l.createTime, l.title, l.mobile, l.phone, l.address, l.url, l.city, l.keyword,
                            l.datasource, l.x, l.y});
            m_insert->step();
            m_insert->reset();
        }
        if (finishing) {
            m_db->execSQL(QStringLiteral("UPDATE keywordMeta SET status=3 WHERE status=2 AND type=1"));
            TSQLiteStatement add(m_db->handle(),
                                 QStringLiteral("INSERT INTO keywordMeta(id,ditu_type,keyword,"
                                                "status,type) VALUES(null,?,?,1,1)"));
            for (const QString &entry : finishing->entries) {
                add.bind({finishing->dituType, entry});
                add.step();
                add.reset();
            }
        }
        m_db->execSQL(QStringLiteral("COMMIT"));
    } catch (...) {
        m_insert->reset();
        // Whatever went in is taken out again: the whole batch stays waiting.
        if (m_db->inTransaction()) {
            try {
                m_db->execSQL(QStringLiteral("ROLLBACK"));
            } catch (...) {
                m_broken = true; // closing the connection rolls back as well
            }
        }
        throw;
    }
}
