#include "store/DBconn.h"

#include "store/SQLiteErrorText.h"
#include "store/SQLiteWrapper.h"
#include "store/Schema.h"
#include "store/SqliteListingTable.h"
#include "util/MemoLog.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QThread>
#include <sqlite3.h>

QString defaultDatabasePath() {
    const QString overridden = qEnvironmentVariable("QUORVANT_DB");
    if (!overridden.isEmpty())
        return overridden;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("dwz.db"));
}

DBconn::DBconn(QString databasePath)
    : m_path(std::move(databasePath)) {}

namespace {

// A damaged file is refused before anything is written into it.
void checkIntegrity(TSQLiteDatabase &db) {
    TSQLiteTable result = db.getTable(QStringLiteral("PRAGMA quick_check(1)"));
    const QString verdict = result.eof() ? QString() : result.fieldAsString(QStringLiteral("quick_check"));
    if (verdict != QLatin1String("ok"))
        throw SQLiteException(QStringLiteral("数据库文件已损坏（%1）").arg(verdict).toStdString());
}

// Tables of another layout (an older file, another program's database) would make
// every later statement fail halfway through a run.
void checkColumns(TSQLiteDatabase &db, const QString &table, const QStringList &required) {
    TSQLiteTable info = db.getTable(QStringLiteral("PRAGMA table_info(") + table + QLatin1Char(')'));
    QStringList present;
    for (; !info.eof(); info.next())
        present.append(info.fieldAsString(QStringLiteral("name")).toLower());
    QStringList missing;
    for (const QString &column : required) {
        if (!present.contains(column.toLower()))
            missing.append(column);
    }
    if (!missing.isEmpty())
        throw SQLiteException(
            QStringLiteral("表 %1 缺少列 %2").arg(table, missing.join(QStringLiteral(", "))).toStdString());
}

// A view, an index or a trigger under the name of one of our tables is
// another program's file: it is refused before anything is written, the
// journal mode included.
void checkNamesAreTables(TSQLiteDatabase &db) {
    TSQLiteTable found = db.getTable(
        QStringLiteral("SELECT name, type FROM sqlite_master WHERE type <> 'table' AND lower(name) IN "
                       "('ditudata', 'keywordmeta', 'deepsearch', 'runparameters', 'keyusage')"));
    if (!found.eof())
        throw SQLiteException(
            QStringLiteral("%1 不是数据表（是 %2）")
                .arg(found.fieldAsString(QStringLiteral("name")), found.fieldAsString(QStringLiteral("type")))
                .toStdString());
}

// WAL lets readers (an export) take a snapshot while a run keeps writing.
// Switching to it needs the file to itself for a moment, which SQLite does not
// wait for: another program opening the file at the same instant is waited out.
void useWriteAheadLog(TSQLiteDatabase &db) {
    const QDeadlineTimer until(5000);
    for (;;) {
        try {
            db.getTable(QStringLiteral("PRAGMA journal_mode=WAL"));
            return;
        } catch (const SQLiteException &e) {
            if (!e.isBusy() || until.hasExpired())
                throw;
        }
        QThread::msleep(20);
    }
}

} // namespace

void DBconn::initDB() {
    TSQLiteDatabase db(m_path);
    checkIntegrity(db);
    checkNamesAreTables(db);
    const bool hasDitudata = db.tableExists(QStringLiteral("ditudata"));
    const bool hasKeywordMeta = db.tableExists(QStringLiteral("keywordMeta"));
    if (hasDitudata)
        checkColumns(db, QStringLiteral("ditudata"), schema::ditudataColumns);
    if (hasKeywordMeta)
        checkColumns(db, QStringLiteral("keywordMeta"), schema::keywordMetaColumns);
    useWriteAheadLog(db);
    if (hasDitudata && hasKeywordMeta && db.tableExists(QStringLiteral("deepSearch"))) {
        for (const QString &index : schema::dedupIndexes)
            db.execSQL(index);
        return;
    }
    // Two programs may make a new file at the same moment: the tables are made
    // under the write lock, each only when it is still missing then.
    inTransaction(
        db,
        [&] {
            if (!db.tableExists(QStringLiteral("ditudata"))) {
                db.execSQL(schema::createDitudata);
                db.execSQL(schema::createDitudataIndex);
            }
            if (!db.tableExists(QStringLiteral("deepSearch")))
                db.execSQL(schema::createDeepSearch);
            if (!db.tableExists(QStringLiteral("keywordMeta")))
                db.execSQL(schema::createKeywordMeta);
            for (const QString &index : schema::dedupIndexes)
                db.execSQL(index);
        },
        QStringLiteral("BEGIN IMMEDIATE"));
}

void DBconn::checkWritable() {
    TSQLiteDatabase db(m_path);
    if (sqlite3_db_readonly(db.handle(), "main") == 1)
        throw SQLiteException(
            sqliteErrorText(SQLITE_READONLY, QStringLiteral("attempt to write a readonly database"))
                .toStdString(),
            SQLITE_READONLY);
    // One row written and taken back: the journal files are made and a page
    // is written, as the first listing of a run would.
    inTransaction(
        db,
        [&] {
            db.execSQL(QStringLiteral(
                "INSERT INTO keywordMeta(id,ditu_type,keyword,status,type) VALUES(null,0,'',0,0)"));
        },
        QStringLiteral("BEGIN IMMEDIATE"), QStringLiteral("ROLLBACK"));
}

bool DBconn::isNotWritable(int sqliteCode) {
    switch (sqliteCode & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_FULL:
        return true;
    default:
        return false;
    }
}

void DBconn::clearData() {
    TSQLiteDatabase db(m_path);
    for (const char *table : {"ditudata", "deepSearch", "keywordMeta"}) {
        const QString name = QString::fromLatin1(table);
        if (db.tableExists(name))
            db.execSQL(QStringLiteral("DELETE FROM ") + name);
    }
}

void DBconn::clearKeyword() {
    TSQLiteDatabase db(m_path);
    if (db.tableExists(QStringLiteral("keywordMeta")))
        db.execSQL(QStringLiteral("DELETE FROM keywordMeta"));
}

namespace {

void insertWorkList(TSQLiteDatabase &db, int dituType, const QStringList &hybridList,
                    const QStringList &excludeList) {
    TSQLiteStatement insert(db.handle(),
                            QStringLiteral("INSERT INTO keywordMeta(id,ditu_type,keyword,status,type) "
                                           "VALUES(null, ?, ?, 1, ?)"));
    auto insertAll = [&](const QStringList &values, int type) {
        for (const QString &value : values) {
            insert.bind({dituType, value, type});
            insert.step();
        }
    };
    insertAll(hybridList, 1);
    insertAll(excludeList, 2);
}

} // namespace

void DBconn::addKeyword(int dituType, const QStringList &hybridList, const QStringList &excludeList) {
    TSQLiteDatabase db(m_path);
    inTransaction(db, [&] { insertWorkList(db, dituType, hybridList, excludeList); });
}

int DBconn::startWorkList(int dituType, const QStringList &hybridList, const QStringList &excludeList,
                          const RunParameters &parameters) {
    TSQLiteDatabase db(m_path);
    // One transaction: a failure halfway (a full disk, a read-only file) leaves
    // the last run's work list to be continued.
    inTransaction(
        db,
        [&] {
            db.execSQL(QStringLiteral("DELETE FROM keywordMeta"));
            insertWorkList(db, dituType, hybridList, excludeList);
            ::saveRunParameters(db, parameters);
        },
        QStringLiteral("BEGIN IMMEDIATE"));
    return 0;
}

std::optional<QStringList> DBconn::peakOneKeyword() {
    TSQLiteDatabase db(m_path);
    TSQLiteTable table = db.getTable(
        QStringLiteral("SELECT * FROM keywordMeta WHERE status=1 and type=1 ORDER BY id LIMIT 1"));
    std::optional<QStringList> result;
    QString keyword;
    QString dituType;
    if (table.count() > 0) {
        dituType = table.fieldAsString(QStringLiteral("ditu_type"));
        keyword = table.fieldAsString(QStringLiteral("keyword"));
        const qint64 id = table.fieldAsInteger(QStringLiteral("id"));
        db.execSQL(QStringLiteral("UPDATE keywordMeta SET status=2 WHERE id=?"), {id});
        if (db.changes() > 0)
            result = QStringList{keyword, dituType};
    } else {
        result = QStringList{QStringLiteral("0")};
    }
    addMemoLog(QStringLiteral("kw=") + keyword + QStringLiteral(" dt=") + dituType);
    return result;
}

void DBconn::finishTakenKeyword() {
    TSQLiteDatabase db(m_path);
    db.execSQL(QStringLiteral("UPDATE keywordMeta SET status=3 WHERE status=2 AND type=1"));
}

void DBconn::setAsideTakenKeyword() {
    TSQLiteDatabase db(m_path);
    db.execSQL(QStringLiteral("UPDATE keywordMeta SET status=4 WHERE status=2 AND type=1"));
}

void DBconn::returnTakenKeywords() {
    TSQLiteDatabase db(m_path);
    if (db.tableExists(QStringLiteral("keywordMeta")))
        db.execSQL(QStringLiteral("UPDATE keywordMeta SET status=1 WHERE status IN (2,4) AND type=1"));
}

int DBconn::leftoverSearches() {
    TSQLiteDatabase db(m_path);
    if (!db.tableExists(QStringLiteral("keywordMeta")))
        return 0;
    return int(db.getTable(QStringLiteral(
                               "SELECT count(*) AS n FROM keywordMeta WHERE type=1 AND status IN (1,2,4)"))
                   .fieldAsInteger(QStringLiteral("n")));
}

qint64 DBconn::storedListingCount() {
    TSQLiteDatabase db(m_path);
    if (!db.tableExists(QStringLiteral("ditudata")))
        return 0;
    return db.getTable(QStringLiteral("SELECT count(*) AS n FROM ditudata"))
        .fieldAsInteger(QStringLiteral("n"));
}

QString DBconn::shownAddress() const {
    return QDir::toNativeSeparators(m_path);
}

std::unique_ptr<ListingTable> DBconn::openListingTable(int busyWaitMs) {
    return std::make_unique<SqliteListingTable>(m_path, busyWaitMs);
}

void DBconn::saveRunParameters(const RunParameters &parameters) {
    TSQLiteDatabase db(m_path);
    ::saveRunParameters(db, parameters);
}

std::optional<RunParameters> DBconn::loadRunParameters() {
    return ::loadRunParameters(m_path);
}

void DBconn::recordKeyUse(int dituType, const QString &key, const KeyDayUse &added) {
    KeyUsageBook(m_path).record(dituType, key, added);
}

KeyDayUse DBconn::keyUseToday(int dituType, const QString &key) {
    return KeyUsageBook(m_path).today(dituType, key);
}
