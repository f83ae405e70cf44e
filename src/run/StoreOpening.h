#pragma once

#include <QString>
#include <optional>

class DBconn;

// Why the program cannot go on with its store, for the user; critical for a
// file that is there but cannot be used.
struct StoreProblem {
    QString message;
    bool critical = true;
};

// Start-up work of every way the program runs: the data folder and its
// division list, the database's tables, and the check that the file can be
// written. A file that cannot be used is the user's: it is left exactly as found.
std::optional<StoreProblem> openStore(DBconn &db);

// The message shown when dwz.db is there but cannot be used.
QString databaseUnusableText(const QString &databasePath, const QString &reason);
// A file a run could not write to: read-only, in a read-only folder, or on a full disk.
QString databaseNotWritableText(const QString &databasePath);
