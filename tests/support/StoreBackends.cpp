#include "StoreBackends.h"

#include "PgTestHelpers.h"

#include "store/PgConnection.h"
#include "store/SQLiteWrapper.h"

QStringList SqliteBackend::rows(const QString &sql) const {
    TSQLiteDatabase db(address());
    TSQLiteStatement query(db.handle(), sql);
    QStringList rows;
    while (query.step()) {
        QStringList columns;
        for (int column = 0; column < query.columnCount(); ++column)
            columns.append(query.columnText(column));
        rows.append(columns.join(u'|'));
    }
    return rows;
}

void SqliteBackend::exec(const QString &sql) const {
    TSQLiteDatabase(address()).execSQL(sql);
}

void SqliteBackend::refuseWrites() const {
    exec(QStringLiteral(
        "CREATE TRIGGER refused BEFORE INSERT ON ditudata BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
}

void SqliteBackend::allowWrites() const {
    exec(QStringLiteral("DROP TRIGGER refused"));
}

PostgresBackend::PostgresBackend() {
    if (problem().isEmpty())
        m_address = PostgresServer::shared().createDatabase();
}

QStringList PostgresBackend::rows(const QString &sql) const {
    return pgRows(m_address, sql);
}

void PostgresBackend::exec(const QString &sql) const {
    PgConnection(m_address).exec(sql);
}

void PostgresBackend::refuseWrites() const {
    // Checked for every new row only.
    exec(QStringLiteral("ALTER TABLE ditudata ADD CONSTRAINT refused CHECK (false) NOT VALID"));
}

void PostgresBackend::allowWrites() const {
    exec(QStringLiteral("ALTER TABLE ditudata DROP CONSTRAINT refused"));
}
