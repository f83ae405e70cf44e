#include "store/ListingTable.h"

#include <QCryptographicHash>
#include <QStringList>
#include <algorithm>

DedupQuery dedupQuery(DedupRule rule, const QString &title, const QString &address, const QString &mobile,
                      const QString &phone) {
    if (rule == DedupRule::WholeRecord)
        return {"SELECT 1 FROM ditudata WHERE title=? AND address=? AND mobile=? AND phone=? LIMIT 1",
                {title, address, mobile, phone}};
    if (!mobile.isEmpty() && !phone.isEmpty())
        return {"SELECT 1 FROM ditudata WHERE mobile=? AND phone=? LIMIT 1", {mobile, phone}};
    if (!mobile.isEmpty())
        return {"SELECT 1 FROM ditudata WHERE mobile=? LIMIT 1", {mobile}};
    if (!phone.isEmpty())
        return {"SELECT 1 FROM ditudata WHERE phone=? LIMIT 1", {phone}};
    return {};
}

QString dedupKey(DedupRule rule, const QString &title, const QString &address, const QString &mobile,
                 const QString &phone) {
    // A unit separator cannot occur in a stored text, so no two field lists meet.
    const QChar separator(0x1f);
    QString compared;
    if (rule == DedupRule::WholeRecord)
        compared = QStringList{QStringLiteral("R"), title, address, mobile, phone}.join(separator);
    else if (!mobile.isEmpty() || !phone.isEmpty())
        compared = QStringList{QStringLiteral("P"), mobile, phone}.join(separator);
    else
        return QString();
    // Hashed: an index entry has a size limit that a long title and address
    // could pass, and a write that fails on it would hold the whole batch.
    return QString::fromLatin1(
        QCryptographicHash::hash(compared.toUtf8(), QCryptographicHash::Sha256).toHex());
}

DedupColumns dedupColumns(const DedupProbe &probe) {
    if (probe.rule == DedupRule::WholeRecord)
        return DedupColumns::Record;
    if (!probe.mobile.isEmpty() && !probe.phone.isEmpty())
        return DedupColumns::MobileAndPhone;
    if (!probe.mobile.isEmpty())
        return DedupColumns::Mobile;
    if (!probe.phone.isEmpty())
        return DedupColumns::Phone;
    return DedupColumns::Nothing;
}

bool sameUnderRule(const DedupProbe &probe, const StoredListing &stored) {
    switch (dedupColumns(probe)) {
    case DedupColumns::Record:
        return stored.title == probe.title && stored.address == probe.address &&
               stored.mobile == probe.mobile && stored.phone == probe.phone;
    case DedupColumns::MobileAndPhone:
        return stored.mobile == probe.mobile && stored.phone == probe.phone;
    case DedupColumns::Mobile:
        return stored.mobile == probe.mobile;
    case DedupColumns::Phone:
        return stored.phone == probe.phone;
    case DedupColumns::Nothing:
        break;
    }
    return false;
}

namespace {

// The comparison of one kind of probe with a row d of ditudata, the probe being v.
QString batchCondition(DedupColumns columns, bool postgres) {
    QStringList compared;
    switch (columns) {
    case DedupColumns::Record:
        compared = {QStringLiteral("title"), QStringLiteral("address"), QStringLiteral("mobile"),
                    QStringLiteral("phone")};
        break;
    case DedupColumns::MobileAndPhone:
        compared = {QStringLiteral("mobile"), QStringLiteral("phone")};
        break;
    case DedupColumns::Mobile:
        compared = {QStringLiteral("mobile")};
        break;
    case DedupColumns::Phone:
        compared = {QStringLiteral("phone")};
        break;
    case DedupColumns::Nothing:
        return QString();
    }
    QStringList terms;
    // PostgreSQL's indexes are on the hashes (a long text passes an index
    // entry's limit): the first two columns are compared as hashes first.
    if (postgres) {
        for (const QString &column : compared.mid(0, 2))
            terms.append(QStringLiteral("md5(d.%1)=md5(v.%1)").arg(column));
    }
    for (const QString &column : compared)
        terms.append(QStringLiteral("d.%1=v.%1").arg(column));
    return terms.join(QStringLiteral(" AND "));
}

// The statement for probes [first, first + count); its sql is empty when none
// of them has anything to compare.
DedupBatchQuery dedupBatchQuery(const QVector<DedupProbe> &probes, qsizetype first, qsizetype count,
                                bool postgres) {
    const QString row = postgres ? QStringLiteral("(?::int,?::int,?::text,?::text,?::text,?::text)")
                                 : QStringLiteral("(?,?,?,?,?,?)");
    DedupBatchQuery query;
    QStringList rows;
    bool present[int(DedupColumns::Phone) + 1] = {};
    for (qsizetype i = first; i < first + count; ++i) {
        const DedupProbe &p = probes.at(i);
        const DedupColumns columns = dedupColumns(p);
        if (columns == DedupColumns::Nothing)
            continue;
        present[int(columns)] = true;
        rows.append(row);
        query.values << int(i) << int(columns) << p.title << p.address << p.mobile << p.phone;
    }
    if (rows.isEmpty())
        return query;
    // One part per kind of probe, so that each part's comparison can use its index.
    QStringList parts;
    for (const DedupColumns columns :
         {DedupColumns::Record, DedupColumns::MobileAndPhone, DedupColumns::Mobile, DedupColumns::Phone}) {
        if (present[int(columns)])
            parts.append(QStringLiteral("SELECT v.i FROM v WHERE v.k=%1 AND EXISTS (SELECT 1 FROM ditudata d "
                                        "WHERE %2)")
                             .arg(int(columns))
                             .arg(batchCondition(columns, postgres)));
    }
    query.sql = QStringLiteral("WITH v(i,k,title,address,mobile,phone) AS (VALUES ") +
                rows.join(QLatin1Char(',')) + QStringLiteral(") ") +
                parts.join(QStringLiteral(" UNION ALL "));
    return query;
}

} // namespace

QVector<DedupBatchQuery> dedupBatchQueries(const QVector<DedupProbe> &probes, bool postgres) {
    QVector<DedupBatchQuery> queries;
    for (qsizetype first = 0; first < probes.size(); first += ListingTable::probesPerStatement) {
        const qsizetype count = std::min<qsizetype>(ListingTable::probesPerStatement, probes.size() - first);
        DedupBatchQuery query = dedupBatchQuery(probes, first, count, postgres);
        if (!query.sql.isEmpty())
            queries.append(std::move(query));
    }
    return queries;
}
