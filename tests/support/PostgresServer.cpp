#include "PostgresServer.h"

#include "store/PgConnection.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QUuid>
#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString binFolder = QStringLiteral("/usr/lib/postgresql/15/bin/");

// PostgreSQL refuses to run as root: the server is the postgres user's then.
bool asRoot() {
    return ::geteuid() == 0;
}

void handFolderTo(const QString &path, uid_t uid, gid_t gid) {
    if (::chown(QFile::encodeName(path).constData(), uid, gid) != 0)
        qWarning("chown %s failed", qPrintable(path));
}

// A port of 127.0.0.1 nobody listens on right now.
quint16 freePort() {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    quint16 port = 0;
    if (::bind(probe, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        ::getsockname(probe, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(probe);
    return port;
}

} // namespace

PostgresServer &PostgresServer::shared() {
    static PostgresServer server;
    return server;
}

PostgresServer::PostgresServer()
    // Short: the socket's path must fit in 107 bytes.
    : m_scratch(QStringLiteral("/tmp/qpg-XXXXXX"))
    , m_password(QUuid::createUuid().toString(QUuid::Id128)) {
    if (!m_scratch.isValid()) {
        m_error = QStringLiteral("no scratch folder: ") + m_scratch.errorString();
        return;
    }
    const QDir scratch(m_scratch.path());
    const QString passwordFile = scratch.filePath(QStringLiteral("superuser-password"));
    {
        QFile file(passwordFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(m_password.toUtf8() + '\n') < 0) {
            m_error = QStringLiteral("password file not written");
            return;
        }
    }
    if (asRoot()) {
        const passwd *postgres = ::getpwnam("postgres");
        if (!postgres) {
            m_error = QStringLiteral("no postgres user to run the server as (scripts/setup.sh installs it)");
            return;
        }
        handFolderTo(scratch.path(), postgres->pw_uid, postgres->pw_gid);
        handFolderTo(passwordFile, postgres->pw_uid, postgres->pw_gid);
    }
    m_dataFolder = scratch.filePath(QStringLiteral("data"));
    m_port = freePort();
    const QString &data = m_dataFolder;
    if (!runTool(QStringLiteral("initdb"),
                 {QStringLiteral("-D"), data, QStringLiteral("-U"), QStringLiteral("postgres"),
                  QStringLiteral("--pwfile=") + passwordFile, QStringLiteral("--auth=scram-sha-256"),
                  QStringLiteral("--no-sync"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                  QStringLiteral("--locale=C")}))
        return;
    if (!startServer())
        return;
    // The program finds the password as it would in ~/.pgpass.
    const QString passFile = scratch.filePath(QStringLiteral("pgpass"));
    QFile pass(passFile);
    if (!pass.open(QIODevice::WriteOnly) ||
        pass.write(("*:*:*:postgres:" + m_password + "\n").toUtf8()) < 0) {
        m_error = QStringLiteral("pgpass not written");
        return;
    }
    pass.close();
    pass.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    qputenv("PGPASSFILE", QFile::encodeName(passFile));
}

PostgresServer::~PostgresServer() {
    // An immediate stop: nothing in the cluster is worth keeping.
    if (m_pid <= 0)
        return;
    ::kill(pid_t(m_pid), SIGQUIT);
    const QDeadlineTimer deadline(10000);
    while (::kill(pid_t(m_pid), 0) == 0 && !deadline.hasExpired())
        QThread::msleep(20);
}

bool PostgresServer::startServer() {
    // TCP on 127.0.0.1 only, and nothing kept safe across a crash: this cluster
    // lives for one test program.
    const QDir scratch(m_scratch.path());
    const QString options =
        QStringLiteral("-k %1 -p %2 -c listen_addresses='127.0.0.1' -c fsync=off -c synchronous_commit=off "
                       "-c full_page_writes=off -c max_connections=60")
            .arg(scratch.path())
            .arg(m_port);
    if (!runTool(QStringLiteral("pg_ctl"),
                 {QStringLiteral("-D"), m_dataFolder, QStringLiteral("-l"),
                  scratch.filePath(QStringLiteral("server.log")), QStringLiteral("-o"), options,
                  QStringLiteral("-w"), QStringLiteral("start")}))
        return false;
    QFile pidFile(QDir(m_dataFolder).filePath(QStringLiteral("postmaster.pid")));
    if (pidFile.open(QIODevice::ReadOnly))
        m_pid = pidFile.readLine().trimmed().toLongLong();
    return true;
}

bool PostgresServer::stopServer() {
    // Immediate: as a crash or a cut network ends it for its clients.
    const bool stopped = runTool(QStringLiteral("pg_ctl"),
                                 {QStringLiteral("-D"), m_dataFolder, QStringLiteral("-m"),
                                  QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")});
    if (stopped)
        m_pid = 0;
    return stopped;
}

bool PostgresServer::runTool(const QString &tool, const QStringList &arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (asRoot())
        process.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                                             QStringLiteral("--"), binFolder + tool} +
                                                     arguments);
    else
        process.start(binFolder + tool, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        m_error = tool + QStringLiteral(" failed: ") + process.errorString() + QLatin1Char('\n') +
                  QString::fromLocal8Bit(process.readAll());
        return false;
    }
    return true;
}

QString PostgresServer::createDatabase() {
    const QString name = QStringLiteral("store%1").arg(++m_databases);
    PgConnection admin(address(QStringLiteral("postgres")));
    admin.exec(QStringLiteral("CREATE DATABASE ") + name);
    return address(name);
}

QString PostgresServer::address(const QString &database, const QString &user, const QString &password) const {
    const QString userPart = password.isEmpty() ? user : user + QLatin1Char(':') + password;
    return QStringLiteral("postgresql://%1@/%2?host=%3&port=%4")
        .arg(userPart, database, m_scratch.path())
        .arg(m_port);
}

QString PostgresServer::tcpAddress(const QString &database, quint16 port) const {
    return QStringLiteral("postgresql://postgres@127.0.0.1:%1/%2").arg(port ? port : m_port).arg(database);
}
