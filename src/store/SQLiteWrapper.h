#pragma once

#include "store/StoreException.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

struct sqlite3;
struct sqlite3_stmt;

// Raised for every SQLite failure; the message names the failure and the statement.
class SQLiteException : public StoreException {
public:
    using StoreException::StoreException;
    SQLiteException(const std::string &message, int code)
        : StoreException(message)
        , m_code(code) {}

    // SQLite's primary result code; 0 when the failure was found by our own checks.
    int code() const { return m_code; }
    // Another connection holds the lock: trying again later may succeed.
    bool isBusy() const override;

private:
    int m_code = 0;
};

class TSQLiteTable;

// One prepared statement; values are bound as parameters, never pasted into SQL.
class TSQLiteStatement {
public:
    TSQLiteStatement(sqlite3 *db, const QString &sql);
    ~TSQLiteStatement();
    TSQLiteStatement(const TSQLiteStatement &) = delete;
    TSQLiteStatement &operator=(const TSQLiteStatement &) = delete;

    void bind(const QVariantList &params);
    // Steps once; true while a row is available.
    bool step();
    void reset();
    QString columnText(int column) const;
    qint64 columnInt64(int column) const;
    int columnCount() const;
    QString columnName(int column) const;

private:
    [[noreturn]] void fail(const char *what) const;
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_sql;
};

// A connection to one database file, closed when the object goes.
class TSQLiteDatabase {
public:
    explicit TSQLiteDatabase(const QString &fileName);
    ~TSQLiteDatabase();
    TSQLiteDatabase(const TSQLiteDatabase &) = delete;
    TSQLiteDatabase &operator=(const TSQLiteDatabase &) = delete;

    // Prepares, steps once and finalises; raises unless the statement completes.
    void execSQL(const QString &sql, const QVariantList &params = {});
    bool tableExists(const QString &name);
    TSQLiteTable getTable(const QString &sql, const QVariantList &params = {});
    int changes() const;
    // How long a statement waits for another connection's lock before it fails as busy.
    void setBusyTimeout(int ms);
    bool inTransaction() const;
    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

// Every row of a query, read into memory; fields by column name.
class TSQLiteTable {
public:
    int count() const { return int(m_rows.size()); }
    bool eof() const { return m_current >= m_rows.size(); }
    void next() { ++m_current; }
    QString fieldAsString(const QString &column) const;
    qint64 fieldAsInteger(const QString &column) const;

private:
    friend class TSQLiteDatabase;
    QHash<QString, int> m_columns;
    QVector<QStringList> m_rows;
    qsizetype m_current = 0;
};

// Runs fn between begin ("BEGIN", or "BEGIN IMMEDIATE" to hold the write
// lock from the start) and end ("COMMIT", or "ROLLBACK" to try and take back),
// rolling back when it throws.
template <typename Fn>
void inTransaction(TSQLiteDatabase &db, Fn &&fn, const QString &begin = QStringLiteral("BEGIN"),
                   const QString &end = QStringLiteral("COMMIT")) {
    db.execSQL(begin);
    try {
        fn();
    } catch (...) {
        try {
            db.execSQL(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
        throw;
    }
    db.execSQL(end);
}
