#include "store/DBconn.h"

#include "store/SQLiteWrapper.h"
#include "store/Schema.h"
#include "util/MemoLog.h"

#include <QCoreApplication>
#include <QDir>

QString defaultDatabasePath() {
    const QString overridden = qEnvironmentVariable("QUORVANT_DB");
    if (!overridden.isEmpty())
        return overridden;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("dwz.db"));
}

DBconn::DBconn(QString databasePath)
    : m_path(std::move(databasePath)) {}

void DBconn::initDB() {
    TSQLiteDatabase db(m_path);
    // WAL lets readers (an export) take a snapshot while a run keeps writing.
    db.getTable(QStringLiteral("PRAGMA journal_mode=WAL"));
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

void DBconn::addKeyword(int dituType, const QStringList &hybridList, const QStringList &excludeList) {
    TSQLiteDatabase db(m_path);
    db.execSQL(QStringLiteral("PRAGMA synchronous = OFF;"));
    inTransaction(db, [&] {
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
    });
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

std::optional<QStringList> takeNextKeyword(DBconn &db) {
    constexpr int maxCalls = 1002;
    std::optional<QStringList> entry;
    for (int call = 0; call < maxCalls && !entry; ++call)
        entry = db.peakOneKeyword();
    if (entry && entry->size() == 2)
        return entry;
    return std::nullopt;
}
