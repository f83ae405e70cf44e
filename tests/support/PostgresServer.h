#pragma once

#include <QString>
#include <QTemporaryDir>

// A real PostgreSQL server from Debian's packages for the tests of one test
// program: a temporary cluster (initdb) in a scratch folder, listening on a
// Unix socket in that folder and on a free port of 127.0.0.1 (for a TcpProxy
// in between), started at first use and stopped when the program ends. As root it runs as the postgres user.
// Its superuser needs a password, which the program finds in a password file of its own (PGPASSFILE), as a
// user's would be found in ~/.pgpass.
class PostgresServer {
public:
    // The server of this test program; check error() before using it.
    static PostgresServer &shared();
    ~PostgresServer();
    PostgresServer(const PostgresServer &) = delete;
    PostgresServer &operator=(const PostgresServer &) = delete;

    // Empty once the server runs; else what went wrong.
    const QString &error() const { return m_error; }

    // A new empty database on the server, and its address (no password in it).
    QString createDatabase();
    // The address of a database on this server, as user, with the password
    // given (none: from the password file).
    QString address(const QString &database, const QString &user = QStringLiteral("postgres"),
                    const QString &password = QString()) const;
    // The same database reached over TCP on 127.0.0.1, at port (0: the server's own).
    QString tcpAddress(const QString &database, quint16 port = 0) const;
    quint16 tcpPort() const { return m_port; }
    const QString &password() const { return m_password; }
    QString socketFolder() const { return m_scratch.path(); }

    // The server goes away at once, as in a crash, and comes back; its data stays.
    bool stopServer();
    bool startServer();

private:
    PostgresServer();
    bool runTool(const QString &tool, const QStringList &arguments);

    QTemporaryDir m_scratch;
    QString m_password;
    QString m_error;
    QString m_dataFolder;
    qint64 m_pid = 0;
    quint16 m_port = 0;
    int m_databases = 0;
};
