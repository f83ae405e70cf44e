#pragma once

#include <QString>
#include <memory>

class QLockFile;

// Only one program at a time runs on, or empties, one database file: two would
// share, and empty, each other's work list. The lock is a pair of lock files of
// our own, held as long as the program holding them lives: one beside the file
// the path leads to (so "dir/../dwz.db" and a symbolic link reach it), one in
// the user's runtime folder named after the file's identity, device and inode
// (so a hard link reaches it too). The database file itself is never opened
// here: on POSIX, closing any descriptor of a file drops every lock the process
// holds on it, SQLite's included, and another program would then take the
// write-ahead log for its own and delete it under the open window.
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
    // Who holds the lock when take() found it held elsewhere, as far as the lock
    // file tells ("进程 1234", with the host when it is another machine); empty
    // when it cannot tell.
    QString holder() const { return m_holder; }

private:
    QString m_databasePath;
    std::unique_ptr<QLockFile> m_pathLock;
    std::unique_ptr<QLockFile> m_identityLock;
    QString m_holder;
};
