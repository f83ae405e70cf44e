#include "store/SQLiteWrapper.h"

#include "store/SQLiteErrorText.h"
#include "util/MemoLog.h"

#include <sqlite3.h>

namespace {
constexpr int busyTimeoutMs = 5000;
}

TSQLiteStatement::TSQLiteStatement(sqlite3 *db, const QString &sql)
    : m_db(db)
    , m_sql(sql) {
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr) != SQLITE_OK)
        fail("Error preparing statement");
}

TSQLiteStatement::~TSQLiteStatement() {
    sqlite3_finalize(m_stmt);
}

void TSQLiteStatement::fail(const char *what) const {
    const int code = sqlite3_extended_errcode(m_db);
    const QString detail = QString::fromUtf8(sqlite3_errmsg(m_db));
    // The statement goes to the log; the user reads what the failure means.
    addMemoLog(QStringLiteral("%1: %2 (%3)").arg(QString::fromUtf8(what), detail, m_sql), 2);
    throw SQLiteException(sqliteErrorText(code, detail).toStdString(), code);
}

void TSQLiteStatement::bind(const QVariantList &params) {
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    for (int i = 0; i < params.size(); ++i) {
        const QVariant &value = params[i];
        int rc = SQLITE_OK;
        if (value.isNull()) {
            rc = sqlite3_bind_null(m_stmt, i + 1);
        } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong ||
                   value.typeId() == QMetaType::UInt) {
            rc = sqlite3_bind_int64(m_stmt, i + 1, value.toLongLong());
        } else {
            const QByteArray utf8 = value.toString().toUtf8();
            rc = sqlite3_bind_text(m_stmt, i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            fail("Error binding parameter");
    }
}

bool TSQLiteStatement::step() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail("Error executing statement");
}

void TSQLiteStatement::reset() {
    sqlite3_reset(m_stmt);
}

QString TSQLiteStatement::columnText(int column) const {
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column)) : QString();
}

qint64 TSQLiteStatement::columnInt64(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}

int TSQLiteStatement::columnCount() const {
    return sqlite3_column_count(m_stmt);
}

QString TSQLiteStatement::columnName(int column) const {
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

TSQLiteDatabase::TSQLiteDatabase(const QString &fileName) {
    const QByteArray utf8 = fileName.toUtf8();
    if (sqlite3_open(utf8.constData(), &m_db) != SQLITE_OK) {
        const QString message =
            m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        sqlite3_close(m_db);
        m_db = nullptr;
        addMemoLog(QStringLiteral("Failed to open database \"%1\": %2").arg(fileName, message), 2);
        throw SQLiteException(sqliteErrorText(SQLITE_CANTOPEN, message).toStdString(), SQLITE_CANTOPEN);
    }
    sqlite3_busy_timeout(m_db, busyTimeoutMs);
}

bool SQLiteException::isBusy() const {
    return (m_code & 0xff) == SQLITE_BUSY || (m_code & 0xff) == SQLITE_LOCKED;
}

void TSQLiteDatabase::setBusyTimeout(int ms) {
    sqlite3_busy_timeout(m_db, ms);
}

bool TSQLiteDatabase::inTransaction() const {
    return sqlite3_get_autocommit(m_db) == 0;
}

TSQLiteDatabase::~TSQLiteDatabase() {
    sqlite3_close(m_db);
}

void TSQLiteDatabase::execSQL(const QString &sql, const QVariantList &params) {
    TSQLiteStatement statement(m_db, sql);
    statement.bind(params);
    if (statement.step())
        throw SQLiteException(
            QStringLiteral("Error executing statement: it returned rows (%1)").arg(sql).toStdString());
}

bool TSQLiteDatabase::tableExists(const QString &name) {
    TSQLiteStatement statement(
        m_db, QStringLiteral("select [sql] from sqlite_master where [type] = 'table' and lower(name) = ?"));
    statement.bind({name.toLower()});
    return statement.step();
}

TSQLiteTable TSQLiteDatabase::getTable(const QString &sql, const QVariantList &params) {
    TSQLiteStatement statement(m_db, sql);
    statement.bind(params);
    TSQLiteTable table;
    for (int c = 0; c < statement.columnCount(); ++c)
        table.m_columns.insert(statement.columnName(c).toLower(), c);
    while (statement.step()) {
        QStringList row;
        row.reserve(statement.columnCount());
        for (int c = 0; c < statement.columnCount(); ++c)
            row.append(statement.columnText(c));
        table.m_rows.append(row);
    }
    return table;
}

int TSQLiteDatabase::changes() const {
    return sqlite3_changes(m_db);
}

QString TSQLiteTable::fieldAsString(const QString &column) const {
    const int index = m_columns.value(column.toLower(), -1);
    if (index < 0 || eof())
        throw SQLiteException(QStringLiteral("Field not found: %1").arg(column).toStdString());
    return m_rows[m_current][index];
}

qint64 TSQLiteTable::fieldAsInteger(const QString &column) const {
    return fieldAsString(column).toLongLong();
}
