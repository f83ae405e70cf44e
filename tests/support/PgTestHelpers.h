#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Every row of the query on the PostgreSQL database at address, its columns joined by "|".
QStringList pgRows(const QString &address, const QString &sql);

// The name of the database a test address leads to.
QString databaseOf(const QString &address);

// A lease of the given length for what this process and the programs it starts take.
struct ShortLease {
    explicit ShortLease(const char *seconds) { qputenv("QUORVANT_LEASE_SECONDS", seconds); }
    ~ShortLease() { qunsetenv("QUORVANT_LEASE_SECONDS"); }
    ShortLease(const ShortLease &) = delete;
    ShortLease &operator=(const ShortLease &) = delete;
};
