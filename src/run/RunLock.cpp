#include "run/RunLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The file a path leads to, links and ".." resolved; the path as it stands
// when there is no such file yet.
QString resolvedPath(const QString &path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}

// A lock file named after the database file's device and inode, in a folder
// every path to the file shares; empty where there is no such identity or the
// file is not made yet. stat() reads the identity without opening the file.
QString identityLockPath(const QString &databasePath) {
#ifdef Q_OS_UNIX
    struct stat info {};
    if (::stat(QFile::encodeName(databasePath).constData(), &info) != 0)
        return QString();
    // One folder per user, whatever path the database was reached by.
    const QString folder = QDir::temp().filePath(QStringLiteral("quorvant-locks-%1").arg(::getuid()));
    if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return QDir(folder).filePath(
        QStringLiteral("quorvant-db-%1-%2.lock").arg(quint64(info.st_dev)).arg(quint64(info.st_ino)));
#else
    Q_UNUSED(databasePath);
    return QString();
#endif
}

std::unique_ptr<QLockFile> makeLock(const QString &path) {
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0); // a lock counts as long as the program holding it lives
    return lock;
}

QString holderOf(const QLockFile &lock) {
    qint64 pid = 0;
    QString host;
    QString application;
    if (!lock.getLockInfo(&pid, &host, &application) || pid <= 0)
        return QString();
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return QStringLiteral("%1 上的进程 %2").arg(host).arg(pid);
    return QStringLiteral("进程 %1").arg(pid);
}

} // namespace

RunLock::RunLock(QString databasePath)
    : m_databasePath(std::move(databasePath)) {}

RunLock::~RunLock() = default;

RunLock::Outcome RunLock::take() {
    m_holder.clear();
    const QString resolved = resolvedPath(m_databasePath);
    if (!m_pathLock)
        m_pathLock = makeLock(resolved + QStringLiteral(".running"));
    const bool pathLockHeld = m_pathLock->isLocked() || m_pathLock->tryLock(0);
    if (!pathLockHeld && m_pathLock->error() == QLockFile::LockFailedError) {
        m_holder = holderOf(*m_pathLock);
        m_pathLock.reset();
        return Outcome::HeldElsewhere;
    }
    if (!m_identityLock) {
        // A file not made yet has no identity: the lock beside it guards it.
        if (const QString identity = identityLockPath(resolved); !identity.isEmpty()) {
            auto lock = makeLock(identity);
            if (!lock->tryLock(0) && lock->error() == QLockFile::LockFailedError) {
                m_holder = holderOf(*lock);
                if (pathLockHeld)
                    m_pathLock->unlock();
                m_pathLock.reset();
                return Outcome::HeldElsewhere;
            }
            if (lock->isLocked())
                m_identityLock = std::move(lock);
        }
    }
    return pathLockHeld ? Outcome::Taken : Outcome::NotPossible;
}

void RunLock::release() {
    m_identityLock.reset();
    m_pathLock.reset();
}
