#include "store/PgListingTable.h"

#include "store/PgConnection.h"
#include "store/PgRunStore.h"

PgListingTable::PgListingTable(const QString &address, int lockWaitMs, QString instanceId)
    : m_db(std::make_unique<PgConnection>(address))
    , m_instanceId(std::move(instanceId)) {
    // A lock held elsewhere fails the write as busy instead of holding the run.
    m_db->exec(QStringLiteral("SET lock_timeout = %1").arg(lockWaitMs));
}

PgListingTable::~PgListingTable() = default;

bool PgListingTable::contains(DedupRule rule, const QString &title, const QString &address,
                              const QString &mobile, const QString &phone) {
    const DedupQuery query = dedupQuery(rule, title, address, mobile, phone);
    if (!query.sql)
        return false;
    QVariantList params;
    for (const QString &value : query.values)
        params.append(value);
    return m_db->exec(QString::fromLatin1(query.sql), params).rows() > 0;
}

void PgListingTable::insert(const QVector<StoredListing> &listings) {
    for (const StoredListing &l : listings)
        m_db->exec(QStringLiteral("INSERT INTO ditudata(create_time,title,mobile,phone,qq,address,url,city,"
                                  "keyword,datasource,x,y,instance) VALUES(?,?,?,?,'',?,?,?,?,?,?,?,?)"),
                   {l.createTime, l.title, l.mobile, l.phone, l.address, l.url, l.city, l.keyword,
                    l.datasource, l.x, l.y, m_instanceId});
}

void PgListingTable::write(const QVector<StoredListing> &listings) {
    inPgTransaction(*m_db, [&] { insert(listings); });
}

void PgListingTable::writeFinishingSearch(const QVector<StoredListing> &listings) {
    inPgTransaction(*m_db, [&] {
        insert(listings);
        m_db->exec(QStringLiteral("UPDATE keywordMeta SET status=3, lease_until=NULL "
                                  "WHERE status=2 AND type=1 AND taken_by=?"),
                   {m_instanceId});
        noteActivity(*m_db, m_instanceId);
    });
}

bool PgListingTable::isBroken() const {
    return !m_db->isOpen();
}
