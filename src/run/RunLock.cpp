#include "run/RunLock.h"

#include <QLockFile>

RunLock::RunLock(QString databasePath)
    : m_databasePath(std::move(databasePath)) {}

RunLock::~RunLock() = default;

RunLock::Outcome RunLock::take() {
    if (!m_lock) {
        m_lock = std::make_unique<QLockFile>(m_databasePath + QStringLiteral(".running"));
        m_lock->setStaleLockTime(0); // a lock counts as long as the program holding it lives
    }
    if (m_lock->isLocked() || m_lock->tryLock(0))
        return Outcome::Taken;
    if (m_lock->error() != QLockFile::LockFailedError)
        return Outcome::NotPossible;
    return Outcome::HeldElsewhere;
}

void RunLock::release() {
    m_lock.reset();
}
