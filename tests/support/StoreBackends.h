#pragma once

#include "PostgresServer.h"

#include <QStringList>
#include <QTemporaryDir>

// The two stores a run can have, for suites that run the same tests against
// both: a fresh dwz.db, and a fresh database on the test program's PostgreSQL
// server. Each can run plain SQL on its store, so a test reads the tables with
// the same query on both.
struct SqliteBackend {
    static constexpr const char *name = "dwz_db";
    QString address() const { return m_dir.filePath(QStringLiteral("dwz.db")); }
    // Empty when the store can be used, else why not.
    QString problem() const { return m_dir.isValid() ? QString() : m_dir.errorString(); }
    // Every row of the query, its columns joined by "|".
    QStringList rows(const QString &sql) const;
    void exec(const QString &sql) const;
    // Every further write to ditudata is refused, as by a full disk, until allowWrites.
    void refuseWrites() const;
    void allowWrites() const;

private:
    QTemporaryDir m_dir;
};

struct PostgresBackend {
    static constexpr const char *name = "PostgreSQL";
    PostgresBackend();
    QString address() const { return m_address; }
    QString problem() const { return PostgresServer::shared().error(); }
    QStringList rows(const QString &sql) const;
    void exec(const QString &sql) const;
    void refuseWrites() const;
    void allowWrites() const;

private:
    QString m_address;
};
