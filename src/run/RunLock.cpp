#include "run/RunLock.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#ifdef Q_OS_UNIX
#include <sys/file.h>
#include <unistd.h>
#endif

// A lock on the database file's own identity (its inode): whatever path was
// used to open it. Where the platform has no such lock, the lock file named
// after the resolved path stands alone.
class RunLock::FileLock {
public:
    // False when another holds the file.
    bool take(const QString &path) {
#ifdef Q_OS_UNIX
        if (m_fd >= 0)
            return true;
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return true; // not made yet: the lock file alone guards it
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return false;
        }
        m_fd = fd;
#else
        Q_UNUSED(path);
#endif
        return true;
    }
    ~FileLock() {
#ifdef Q_OS_UNIX
        if (m_fd >= 0)
            ::close(m_fd); // closing releases the lock
#endif
    }

private:
    int m_fd = -1;
};

namespace {

// The file a path leads to, links and ".." resolved; the path as it stands
// when there is no such file yet.
QString resolvedPath(const QString &path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}

} // namespace

RunLock::RunLock(QString databasePath)
    : m_databasePath(std::move(databasePath)) {}

RunLock::~RunLock() = default;

RunLock::Outcome RunLock::take() {
    if (!m_lock) {
        m_lock = std::make_unique<QLockFile>(resolvedPath(m_databasePath) + QStringLiteral(".running"));
        m_lock->setStaleLockTime(0); // a lock counts as long as the program holding it lives
    }
    const bool lockFileHeld = m_lock->isLocked() || m_lock->tryLock(0);
    if (!lockFileHeld && m_lock->error() == QLockFile::LockFailedError)
        return Outcome::HeldElsewhere;
    if (!m_fileLock)
        m_fileLock = std::make_unique<FileLock>();
    if (!m_fileLock->take(resolvedPath(m_databasePath))) {
        m_fileLock.reset();
        if (lockFileHeld)
            m_lock->unlock();
        return Outcome::HeldElsewhere;
    }
    return lockFileHeld ? Outcome::Taken : Outcome::NotPossible;
}

void RunLock::release() {
    m_fileLock.reset();
    m_lock.reset();
}
