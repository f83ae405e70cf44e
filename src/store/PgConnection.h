#pragma once

#include "store/StoreException.h"

#include <QElapsedTimer>
#include <QString>
#include <QThread>
#include <QVariant>
#include <algorithm>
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
//
// Every session bounds its own waits, so that an instance cut off from the
// server (a pulled cable: nothing closes) cannot hold locks for long: a lock is
// waited for lockWaitMs at most, a transaction left idle is ended by the
// server, and both ends probe a silent network. What the address (or
// PGOPTIONS) sets itself is left as it is.
class PgConnection {
public:
    // Connects; raises PgException (unreachable) when it cannot.
    explicit PgConnection(const QString &address, int lockWaitMs = defaultLockWaitMs);
    ~PgConnection();
    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;

    PgResult exec(const QString &sql, const QVariantList &params = {});
    // Whether the connection is still there (the server may have gone).
    bool isOpen() const;

    static constexpr int defaultLockWaitMs = 5000;
    // The server ends a transaction left idle this long, with its locks: a
    // cut-off instance's search is free well before its lease (60 s) runs out.
    static constexpr int idleTransactionMs = 20000;
    static constexpr int statementMs = 300000;

private:
    void boundSession(int lockWaitMs);

    pg_conn *m_conn = nullptr;
    QString m_address;      // to take its password out of libpq's messages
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

// How long a store operation waits out locks held by others (a lock time-out,
// a serialisation failure, a deadlock) before it gives up. Longer than the
// server takes to end a cut-off instance's transaction.
inline constexpr int busyRetryMs = 40000;

// Runs fn, and again after a short pause while it fails only because another
// transaction was in its way (PgException::isBusy); any other failure, or a
// conflict that lasts past busyRetryMs, is raised. fn must be safe to repeat:
// a whole transaction, or one statement outside of one.
template <typename Fn> auto retryWhileBusy(Fn &&fn) -> decltype(fn()) {
    QElapsedTimer waited;
    waited.start();
    int pauseMs = 50;
    for (;;) {
        try {
            return fn();
        } catch (const PgException &e) {
            if (!e.isBusy() || waited.elapsed() + pauseMs > busyRetryMs)
                throw;
        }
        QThread::msleep(pauseMs);
        pauseMs = std::min(pauseMs * 2, 1000);
    }
}

// inPgTransaction, tried again as a whole while others are in its way.
template <typename Fn> void inRetriedPgTransaction(PgConnection &db, Fn &&fn) {
    retryWhileBusy([&] { inPgTransaction(db, fn); });
}

// The reason libpq gives for a failed connection, shorter and in Chinese where
// it is one of the usual ones.
QString connectionFailureReason(const QString &libpqMessage);
