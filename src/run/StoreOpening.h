#pragma once

#include <QString>
#include <optional>

class RunStore;
class StoreException;

// Why the program cannot go on with its store, for the user; critical for a
// file that is there but cannot be used.
struct StoreProblem {
    QString message;
    bool critical = true;
    // A shared store that could not be reached or used (a headless run ends with 2).
    bool sharedStore = false;
};

// Start-up work of every way the program runs: the data folder and its
// division list, the database's tables, and the check that the file can be
// written. A file that cannot be used is the user's: it is left exactly as found.
// A shared store is reached, its tables made and a write tried.
std::optional<StoreProblem> openStore(RunStore &db);

// The message shown when dwz.db is there but cannot be used.
QString databaseUnusableText(const QString &databasePath, const QString &reason);
// A file a run could not write to: read-only, in a read-only folder, or on a full disk.
QString databaseNotWritableText(const QString &databasePath);
// One line each: the shared store could not be reached (wrong address,
// password or database, a server that is down), or refused its tables or a write.
QString sharedStoreUnreachableText(const QString &shownAddress, const QString &reason);
QString sharedStoreUnusableText(const QString &shownAddress, const QString &reason);
// The one of the two that fits the failure.
QString sharedStoreProblemText(const QString &shownAddress, const StoreException &failure);
