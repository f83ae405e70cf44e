#include "store/PgRunStore.h"

#include <QVariant>

#include "store/PgConnection.h"
#include "store/PgListingTable.h"
#include "store/PgSchema.h"
#include "store/Schema.h"
#include "store/StoreAddress.h"
#include "util/MemoLog.h"

#include <QCoreApplication>
#include <QSysInfo>
#include <QUuid>
#include <algorithm>

namespace {

// Tables of another layout would make every later statement fail halfway through a run.
void checkColumns(PgConnection &db, const QString &table, const QStringList &required) {
    const PgResult present =
        db.exec(QStringLiteral("SELECT column_name FROM information_schema.columns "
                               "WHERE table_schema = current_schema() AND table_name = ?"),
                {table.toLower()});
    QStringList names;
    for (int row = 0; row < present.rows(); ++row)
        names.append(present.text(row, 0).toLower());
    QStringList missing;
    for (const QString &column : required) {
        if (!names.contains(column.toLower()))
            missing.append(column);
    }
    if (!missing.isEmpty())
        throw PgException(QStringLiteral("表 %1 缺少列 %2").arg(table, missing.join(QStringLiteral(", "))),
                          false);
}

} // namespace

PgRunStore::PgRunStore(QString address)
    : m_address(std::move(address))
    , m_instanceId(QSysInfo::machineHostName() + QLatin1Char('/') +
                   QString::number(QCoreApplication::applicationPid()) + QLatin1Char('/') +
                   QUuid::createUuid().toString(QUuid::Id128).left(8)) {}

PgRunStore::~PgRunStore() = default;

std::unique_ptr<RunStore> PgRunStore::sibling() const {
    auto twin = std::make_unique<PgRunStore>(m_address);
    twin->m_instanceId = m_instanceId;
    return twin;
}

QString PgRunStore::shownAddress() const {
    return addressWithoutPassword(m_address);
}

PgConnection &PgRunStore::db() {
    // A connection the server dropped is opened afresh; what it was doing is
    // already rolled back.
    if (!m_db || !m_db->isOpen())
        m_db = std::make_unique<PgConnection>(m_address);
    return *m_db;
}

int PgRunStore::leaseSeconds() {
    // Read each time: a test sets it for the instances it plays.
    bool ok = false;
    const int given = qEnvironmentVariableIntValue("QUORVANT_LEASE_SECONDS", &ok);
    return ok && given > 0 ? given : 60;
}

void PgRunStore::initDB() {
    PgConnection &c = db();
    inRetriedPgTransaction(c, [&] {
        c.exec(QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {pgschema::schemaLockId});
        // A role that may only write finds the tables made by their owner.
        const bool complete =
            c.exec(
                 QStringLiteral("SELECT count(*) FROM unnest(ARRAY['ditudata','deepsearch','keywordmeta',"
                                "'runparameters','keyusage','instances']) AS t WHERE to_regclass(t) IS NULL"))
                .integer(0, 0) == 0;
        if (!complete) {
            for (const QString &statement : pgschema::createTables)
                c.exec(statement);
        }
        // Our own tables got every column above; a table that was already there is checked.
        checkColumns(c, QStringLiteral("ditudata"), schema::ditudataColumns);
        checkColumns(c, QStringLiteral("ditudata"),
                     {QStringLiteral("instance"), QStringLiteral("dedup_key")});
        checkColumns(c, QStringLiteral("keywordMeta"), schema::keywordMetaColumns);
        checkColumns(c, QStringLiteral("keywordMeta"),
                     {QStringLiteral("taken_by"), QStringLiteral("lease_until")});
    });
}

void PgRunStore::checkWritable() {
    PgConnection &c = db();
    c.exec(QStringLiteral("BEGIN"));
    try {
        c.exec(QStringLiteral("INSERT INTO ditudata(title) VALUES('')"));
        c.exec(QStringLiteral("INSERT INTO keywordMeta(ditu_type,keyword,status,type) VALUES(0,'',0,0)"));
    } catch (...) {
        try {
            c.exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
        throw;
    }
    c.exec(QStringLiteral("ROLLBACK"));
}

void PgRunStore::clearData() {
    PgConnection &c = db();
    inRetriedPgTransaction(c, [&] {
        // Not between a planner's look at the leases and its new work list.
        c.exec(QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {pgschema::workListLockId});
        // The instances that took part go with the run they took part in.
        for (const char *table : {"ditudata", "deepSearch", "keywordMeta", "instances"})
            c.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    });
}

void PgRunStore::clearKeyword() {
    PgConnection &c = db();
    inRetriedPgTransaction(c, [&] {
        c.exec(QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {pgschema::workListLockId});
        c.exec(QStringLiteral("DELETE FROM keywordMeta"));
    });
}

namespace {

// Many rows to a statement: a province's tens of thousands of searches
// would otherwise cost a round trip each to a server across the network.
void insertWorkList(PgConnection &c, int dituType, const QStringList &hybridList,
                    const QStringList &excludeList) {
    constexpr int rowsPerStatement = 500;
    auto insertAll = [&](const QStringList &values, int type) {
        for (qsizetype first = 0; first < values.size(); first += rowsPerStatement) {
            const qsizetype count = std::min<qsizetype>(rowsPerStatement, values.size() - first);
            QStringList rows;
            QVariantList params;
            for (qsizetype i = first; i < first + count; ++i) {
                rows.append(QStringLiteral("(?, ?, 1, ?)"));
                params << dituType << values.at(i) << type;
            }
            c.exec(QStringLiteral("INSERT INTO keywordMeta(ditu_type,keyword,status,type) VALUES ") +
                       rows.join(QLatin1Char(',')),
                   params);
        }
    };
    insertAll(hybridList, 1);
    insertAll(excludeList, 2);
}

const QString saveParametersSql =
    QStringLiteral("INSERT INTO runParameters(id, parameters) VALUES(1, ?) "
                   "ON CONFLICT (id) DO UPDATE SET parameters = excluded.parameters");

} // namespace

int PgRunStore::startWorkList(int dituType, const QStringList &hybridList, const QStringList &excludeList,
                              const RunParameters &parameters) {
    PgConnection &c = db();
    return retryWhileBusy([&] {
        int held = 0;
        inPgTransaction(c, [&] {
            // Planners starting together take turns here: the second sees the
            // first one's search under its lease and is refused.
            c.exec(QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {pgschema::workListLockId});
            // Held: under another's lease, or locked by another transaction at
            // this moment (a claim, a finishing write, a cut-off instance's
            // transaction the server has not ended yet). The rows that are free
            // stay locked by this transaction until it replaces them.
            held = int(
                c.exec(QStringLiteral("WITH free AS (SELECT id FROM keywordMeta WHERE type=1 "
                                      "FOR UPDATE SKIP LOCKED) "
                                      "SELECT count(*) FROM keywordMeta k WHERE k.type=1 AND "
                                      "((k.status IN (2,4) AND k.lease_until >= now() AND "
                                      "k.taken_by IS DISTINCT FROM ?) OR k.id NOT IN (SELECT id FROM free))"),
                       {m_instanceId})
                    .integer(0, 0));
            if (held > 0)
                return; // nothing was changed: the commit ends the transaction as a rollback would
            c.exec(QStringLiteral("DELETE FROM keywordMeta"));
            insertWorkList(c, dituType, hybridList, excludeList);
            c.exec(saveParametersSql, {runParametersJson(parameters)});
            const PgResult first = c.exec(
                QStringLiteral("UPDATE keywordMeta SET status=2, taken_by=?, "
                               "lease_until=now() + make_interval(secs => ?) "
                               "WHERE id = (SELECT min(id) FROM keywordMeta WHERE type=1) RETURNING keyword"),
                {m_instanceId, leaseSeconds()});
            if (first.rows() > 0) {
                noteActivity(c, m_instanceId);
                addMemoLog(QStringLiteral("work list started, first search taken: ") + first.text(0, 0));
            }
        });
        return held;
    });
}

void PgRunStore::addKeyword(int dituType, const QStringList &hybridList, const QStringList &excludeList) {
    PgConnection &c = db();
    inRetriedPgTransaction(c, [&] { insertWorkList(c, dituType, hybridList, excludeList); });
}

std::optional<QStringList> PgRunStore::peakOneKeyword() {
    // One statement takes the row: another instance skips it rather than waits
    // for it. A search whose lease ran out (its instance was killed) is taken
    // over like a pending one. One this instance holds already comes first:
    // the planner took it with the new work list.
    const PgResult taken = retryWhileBusy([&] {
        return db().exec(
            QStringLiteral(
                "UPDATE keywordMeta SET status=2, taken_by=?, lease_until=now() + make_interval(secs => ?) "
                "WHERE id = COALESCE("
                "(SELECT id FROM keywordMeta WHERE type=1 AND status=2 AND taken_by=? ORDER BY id LIMIT 1), "
                "(SELECT id FROM keywordMeta WHERE type=1 AND (status=1 OR (status IN (2,4) AND "
                "lease_until < now())) ORDER BY id LIMIT 1 FOR UPDATE SKIP LOCKED)) "
                "RETURNING keyword, ditu_type"),
            {m_instanceId, leaseSeconds(), m_instanceId});
    });
    if (taken.rows() > 0) {
        retryWhileBusy([&] { noteActivity(db(), m_instanceId); });
        addMemoLog(QStringLiteral("kw=") + taken.text(0, 0) + QStringLiteral(" dt=") + taken.text(0, 1));
        return QStringList{taken.text(0, 0), taken.text(0, 1)};
    }
    // None was free: the list is at its end unless a pending row was locked by another taker.
    const PgResult pending =
        db().exec(QStringLiteral("SELECT count(*) FROM keywordMeta WHERE type=1 AND (status=1 OR "
                                 "(status IN (2,4) AND lease_until < now()))"));
    if (pending.integer(0, 0) > 0)
        return std::nullopt;
    return QStringList{QStringLiteral("0")};
}

void PgRunStore::finishTakenKeyword() {
    retryWhileBusy([&] {
        db().exec(QStringLiteral("UPDATE keywordMeta SET status=3, lease_until=NULL "
                                 "WHERE status=2 AND type=1 AND taken_by=?"),
                  {m_instanceId});
    });
}

void PgRunStore::setAsideTakenKeyword() {
    // Its lease is no longer renewed: once it runs out, another instance (or
    // this one) tries the search again.
    retryWhileBusy([&] {
        db().exec(QStringLiteral("UPDATE keywordMeta SET status=4 WHERE status=2 AND type=1 AND taken_by=?"),
                  {m_instanceId});
    });
}

bool PgRunStore::renewLease() {
    return renewLeaseOf(db(), m_instanceId);
}

bool renewLeaseOf(PgConnection &db, const QString &instanceId) {
    return retryWhileBusy([&] {
        noteActivity(db, instanceId);
        return db.exec(QStringLiteral("UPDATE keywordMeta SET lease_until=now() + make_interval(secs => ?) "
                                      "WHERE status=2 AND type=1 AND taken_by=?"),
                       {PgRunStore::leaseSeconds(), instanceId})
                   .changed() > 0;
    });
}

SharedRunStatus PgRunStore::status() {
    SharedRunStatus status;
    PgConnection &c = db();
    const PgResult searches =
        c.exec(QStringLiteral("SELECT count(*) FILTER (WHERE status=3), count(*) FILTER (WHERE status=1), "
                              "count(*) FILTER (WHERE status IN (2,4)) FROM keywordMeta WHERE type=1"));
    status.done = searches.integer(0, 0);
    status.pending = searches.integer(0, 1);
    status.taken = searches.integer(0, 2);
    const PgResult instances = c.exec(QStringLiteral(
        "SELECT i.id, (SELECT count(*) FROM keywordMeta k WHERE k.type=1 AND k.status=3 AND "
        "k.taken_by=i.id), "
        "(SELECT count(*) FROM ditudata d WHERE d.instance=i.id), "
        "to_char(i.last_seen, 'YYYY-MM-DD HH24:MI:SS') FROM instances i ORDER BY i.last_seen, i.id"));
    for (int row = 0; row < instances.rows(); ++row)
        status.instances.append({instances.text(row, 0), instances.integer(row, 1), instances.integer(row, 2),
                                 instances.text(row, 3)});
    return status;
}

void noteActivity(PgConnection &db, const QString &instanceId) {
    db.exec(QStringLiteral("INSERT INTO instances(id, last_seen) VALUES(?, now()) "
                           "ON CONFLICT (id) DO UPDATE SET last_seen = now()"),
            {instanceId});
}

void PgRunStore::returnTakenKeywords() {
    // Ours, and those of instances whose lease ran out (a crash). A row locked
    // by another transaction is being taken or finished right now: it is left
    // to that transaction rather than waited for (a cut-off instance's may
    // hold it until the server ends it).
    retryWhileBusy([&] {
        db().exec(QStringLiteral("UPDATE keywordMeta SET status=1, taken_by=NULL, lease_until=NULL "
                                 "WHERE id IN (SELECT id FROM keywordMeta WHERE status IN (2,4) AND type=1 "
                                 "AND (taken_by=? OR taken_by IS NULL OR lease_until < now()) "
                                 "FOR UPDATE SKIP LOCKED)"),
                  {m_instanceId});
    });
}

int PgRunStore::searchesUnderLease() {
    return int(db().exec(QStringLiteral("SELECT count(*) FROM keywordMeta WHERE type=1 AND status IN (2,4) "
                                        "AND lease_until >= now()"))
                   .integer(0, 0));
}

int PgRunStore::leftoverSearches() {
    return int(
        db().exec(QStringLiteral("SELECT count(*) FROM keywordMeta WHERE type=1 AND status IN (1,2,4)"))
            .integer(0, 0));
}

qint64 PgRunStore::storedListingCount() {
    return db().exec(QStringLiteral("SELECT count(*) FROM ditudata")).integer(0, 0);
}

std::unique_ptr<ListingTable> PgRunStore::openListingTable(int busyWaitMs) {
    return std::make_unique<PgListingTable>(m_address, busyWaitMs, m_instanceId);
}

void PgRunStore::saveRunParameters(const RunParameters &parameters) {
    retryWhileBusy([&] { db().exec(saveParametersSql, {runParametersJson(parameters)}); });
}

std::optional<RunParameters> PgRunStore::loadRunParameters() {
    try {
        const PgResult row = db().exec(QStringLiteral("SELECT parameters FROM runParameters WHERE id = 1"));
        if (row.rows() == 0)
            return std::nullopt;
        return runParametersFromJson(row.text(0, 0));
    } catch (const PgException &e) {
        addMemoLog(QStringLiteral("run parameters not read: ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

void PgRunStore::recordKeyUse(int dituType, const QString &key, const KeyDayUse &added) {
    const auto stated = [&added](qint64 KeyAllowance::*field) {
        return added.stated ? QVariant((*added.stated).*field) : QVariant();
    };
    retryWhileBusy([&] {
        db().exec(QStringLiteral(
                      "INSERT INTO keyUsage(key_hash, day, ditu_type, requests, refusals, refused_for_day, "
                      "stated_limit, stated_used, stated_qps) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?) "
                      "ON CONFLICT(key_hash, day, ditu_type) DO UPDATE SET "
                      "requests = keyUsage.requests + excluded.requests, "
                      "refusals = keyUsage.refusals + excluded.refusals, "
                      "refused_for_day = GREATEST(keyUsage.refused_for_day, excluded.refused_for_day), "
                      "stated_limit = COALESCE(excluded.stated_limit, keyUsage.stated_limit), "
                      "stated_used = COALESCE(excluded.stated_used, keyUsage.stated_used), "
                      "stated_qps = COALESCE(excluded.stated_qps, keyUsage.stated_qps)"),
                  {KeyUsageBook::keyHash(key), KeyUsageBook::todayText(), dituType, added.requests,
                   added.refusals, added.refusedForDay ? 1 : 0, stated(&KeyAllowance::dailyLimit),
                   stated(&KeyAllowance::usedToday), stated(&KeyAllowance::perSecondLimit)});
    });
}

KeyDayUse PgRunStore::keyUseToday(int dituType, const QString &key) {
    KeyDayUse use;
    const PgResult row = db().exec(
        QStringLiteral("SELECT requests, refusals, refused_for_day, stated_limit, stated_used, stated_qps "
                       "FROM keyUsage WHERE key_hash = ? AND day = ? AND ditu_type = ?"),
        {KeyUsageBook::keyHash(key), KeyUsageBook::todayText(), dituType});
    if (row.rows() > 0) {
        use.requests = int(row.integer(0, 0));
        use.refusals = int(row.integer(0, 1));
        use.refusedForDay = row.integer(0, 2) != 0;
        if (!row.text(0, 3).isEmpty())
            use.stated = KeyAllowance{row.integer(0, 3), row.integer(0, 4), row.integer(0, 5)};
    }
    return use;
}
