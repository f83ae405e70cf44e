#pragma once

#include <QString>
#include <memory>

class QLockFile;

// Only one program at a time runs on, or empties, one database file: two would
// share, and empty, each other's work list. The lock is a file beside the
// database, held as long as the program holding it lives. It is named after the
// file the path leads to, not the path's spelling, and the database file itself
// is locked as well, so a symbolic link, a hard link or "dir/../dwz.db" reaches
// the same lock.
class RunLock {
public:
    explicit RunLock(QString databasePath);
    ~RunLock();

    enum class Outcome {
        Taken,       // ours now (or already)
        NotPossible, // no lock file can be made beside the database (a read-only folder)
        HeldElsewhere,
    };
    Outcome take();
    void release();

private:
    class FileLock;

    QString m_databasePath;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<FileLock> m_fileLock;
};
