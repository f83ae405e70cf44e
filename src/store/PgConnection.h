#pragma once

#include "store/StoreException.h"

#include <QString>
#include <QVariant>
#include <memory>

struct pg_conn;
struct pg_result;

// A failure of PostgreSQL, with the address shown without its password.
class PgException : public StoreException {
public:
    PgException(const QString &message, bool unreachable, QString sqlState = {})
        : StoreException(message.toStdString())
        , m_unreachable(unreachable)
        , m_sqlState(std::move(sqlState)) {}

    bool isBusy() const override;
    bool isUnreachable() const override { return m_unreachable; }
    // The five-character SQLSTATE of a refused statement; empty for a connection failure.
    const QString &sqlState() const { return m_sqlState; }

private:
    bool m_unreachable = false;
    QString m_sqlState;
};

// The rows of one statement, as text.
class PgResult {
public:
    explicit PgResult(pg_result *result);
    ~PgResult();
    PgResult(PgResult &&other) noexcept;
    PgResult(const PgResult &) = delete;
    PgResult &operator=(const PgResult &) = delete;

    int rows() const;
    int columns() const;
    QString text(int row, int column) const;
    qint64 integer(int row, int column) const { return text(row, column).toLongLong(); }
    // Rows the statement changed (UPDATE, DELETE, INSERT).
    int changed() const;

private:
    friend class PgConnection;
    pg_result *m_result;
};

// One connection through libpq. The password comes from PostgreSQL's own means
// (~/.pgpass, PGPASSWORD, a service file) or the address itself. Statements
// take their values as parameters written ?, never pasted into the SQL.
class PgConnection {
public:
    // Connects; raises PgException (unreachable) when it cannot.
    explicit PgConnection(const QString &address);
    ~PgConnection();
    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;

    PgResult exec(const QString &sql, const QVariantList &params = {});
    // Whether the connection is still there (the server may have gone).
    bool isOpen() const;

private:
    pg_conn *m_conn = nullptr;
    QString m_shownAddress; // for the message when the connection is lost
    bool m_lost = false;
};

// Runs fn between BEGIN and COMMIT, rolling back when it raises.
template <typename Fn> void inPgTransaction(PgConnection &db, Fn &&fn) {
    db.exec(QStringLiteral("BEGIN"));
    try {
        fn();
    } catch (...) {
        try {
            db.exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
        throw;
    }
    db.exec(QStringLiteral("COMMIT"));
}

// The reason libpq gives for a failed connection, shorter and in Chinese where
// it is one of the usual ones.
QString connectionFailureReason(const QString &libpqMessage);
