#include "store/PgListingTable.h"

#include "store/PgConnection.h"
#include "store/PgRunStore.h"

#include <QStringList>
#include <algorithm>

PgListingTable::PgListingTable(const QString &address, int lockWaitMs, QString instanceId)
    // A lock held elsewhere fails a try soon; the write waits it out in short
    // steps (retryWhileBusy) rather than in one long wait.
    : m_db(std::make_unique<PgConnection>(address, lockWaitMs))
    , m_instanceId(std::move(instanceId)) {}

PgListingTable::~PgListingTable() = default;

bool PgListingTable::contains(DedupRule rule, const QString &title, const QString &address,
                              const QString &mobile, const QString &phone) {
    // The rules of dedupQuery(), written to use the hashed indexes.
    QString sql;
    QVariantList params;
    if (rule == DedupRule::WholeRecord) {
        sql = QStringLiteral(
            "SELECT 1 FROM ditudata WHERE md5(title)=md5(?) AND md5(address)=md5(?) AND title=? "
            "AND address=? AND mobile=? AND phone=? LIMIT 1");
        params = {title, address, title, address, mobile, phone};
    } else if (!mobile.isEmpty() && !phone.isEmpty()) {
        sql = QStringLiteral(
            "SELECT 1 FROM ditudata WHERE md5(mobile)=md5(?) AND md5(phone)=md5(?) AND mobile=? "
            "AND phone=? LIMIT 1");
        params = {mobile, phone, mobile, phone};
    } else if (!mobile.isEmpty()) {
        sql = QStringLiteral("SELECT 1 FROM ditudata WHERE md5(mobile)=md5(?) AND mobile=? LIMIT 1");
        params = {mobile, mobile};
    } else if (!phone.isEmpty()) {
        sql = QStringLiteral("SELECT 1 FROM ditudata WHERE md5(phone)=md5(?) AND phone=? LIMIT 1");
        params = {phone, phone};
    } else {
        return false;
    }
    return m_db->exec(sql, params).rows() > 0;
}

QVector<bool> PgListingTable::containing(const QVector<DedupProbe> &probes) {
    QVector<bool> found(probes.size(), false);
    for (const DedupBatchQuery &query : dedupBatchQueries(probes, true)) {
        const PgResult rows = m_db->exec(query.sql, query.values);
        for (int row = 0; row < rows.rows(); ++row)
            found[rows.integer(row, 0)] = true;
    }
    return found;
}

int PgListingTable::insert(const QVector<StoredListing> &listings) {
    // Two instances may pass the duplicate test with the same listing at the
    // same moment: the unique key keeps the first, the second is a duplicate.
    // Many rows to a statement: over a slow network a row at a time would keep
    // the transaction, and the locks of its rows, open for seconds.
    constexpr int rowsPerStatement = 200;
    int keptElsewhere = 0;
    for (qsizetype first = 0; first < listings.size(); first += rowsPerStatement) {
        const qsizetype count = std::min<qsizetype>(rowsPerStatement, listings.size() - first);
        QStringList rows;
        QVariantList params;
        for (qsizetype i = first; i < first + count; ++i) {
            const StoredListing &l = listings.at(i);
            rows.append(QStringLiteral("(?,?,?,?,'',?,?,?,?,?,?,?,?,NULLIF(?, ''))"));
            params << l.createTime << l.title << l.mobile << l.phone << l.address << l.url << l.city
                   << l.keyword << l.datasource << l.x << l.y << m_instanceId << l.dedupKey;
        }
        const PgResult inserted = m_db->exec(
            QStringLiteral("INSERT INTO ditudata(create_time,title,mobile,phone,qq,address,url,city,"
                           "keyword,datasource,x,y,instance,dedup_key) VALUES ") +
                rows.join(QLatin1Char(',')) + QStringLiteral(" ON CONFLICT (dedup_key) DO NOTHING"),
            params);
        keptElsewhere += int(count) - inserted.changed();
    }
    return keptElsewhere;
}

int PgListingTable::write(const QVector<StoredListing> &listings) {
    int keptElsewhere = 0;
    inRetriedPgTransaction(*m_db, [&] { keptElsewhere = insert(listings); });
    return keptElsewhere;
}

int PgListingTable::writeFinishingSearch(const QVector<StoredListing> &listings,
                                         const FollowUpSearches &followUps) {
    int keptElsewhere = 0;
    inRetriedPgTransaction(*m_db, [&] {
        keptElsewhere = insert(listings);
        const PgResult finished =
            m_db->exec(QStringLiteral("UPDATE keywordMeta SET status=3, lease_until=NULL "
                                      "WHERE status=2 AND type=1 AND taken_by=?"),
                       {m_instanceId});
        // A search another instance has taken over is that one's to split.
        if (finished.changed() > 0 && !followUps.entries.isEmpty()) {
            QStringList rows;
            QVariantList params;
            for (const QString &entry : followUps.entries) {
                rows.append(QStringLiteral("(?, ?, 1, 1)"));
                params << followUps.dituType << entry;
            }
            m_db->exec(QStringLiteral("INSERT INTO keywordMeta(ditu_type,keyword,status,type) VALUES ") +
                           rows.join(QLatin1Char(',')),
                       params);
        }
        noteActivity(*m_db, m_instanceId);
    });
    return keptElsewhere;
}

bool PgListingTable::renewLease() {
    return renewLeaseOf(*m_db, m_instanceId);
}

bool PgListingTable::isBroken() const {
    return !m_db->isOpen();
}
