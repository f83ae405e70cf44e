#pragma once

#include "store/KeyUsage.h"
#include "store/ListingTable.h"
#include "store/RunRecord.h"
#include "store/SharedRunStatus.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// What a run keeps in its store: the work list (keywordMeta), the run's
// parameters, the use of its keys and the listings (ditudata). dwz.db is the
// embedded store; a PostgreSQL database holds the same tables for a run that
// several machines share. Every operation raises StoreException.
class RunStore {
public:
    virtual ~RunStore() = default;

    // Where the store is: dwz.db's path or the database's address, as given.
    virtual QString address() const = 0;
    // The address as it may be shown or logged: never with a password.
    virtual QString shownAddress() const = 0;
    // A store several instances may share (the run lock beside dwz.db means nothing to it).
    virtual bool isShared() const = 0;

    // Makes sure the tables and their indexes exist. Raises, before writing
    // anything, when the store cannot be used; a store that cannot be used is
    // left as it is.
    virtual void initDB() = 0;
    // Raises unless a run can write the store; writes nothing that stays.
    virtual void checkWritable() = 0;
    // Empties the listings and the work list.
    virtual void clearData() = 0;

    virtual void clearKeyword() = 0;
    // A new run's work list and parameters replace the stored ones as one
    // step: when it fails nothing has changed. On a shared store the step is
    // refused while other instances hold searches (their count is returned and
    // nothing is replaced), and the planner takes the first search within it,
    // so a second planner starting at the same moment finds the run under way.
    // Returns 0 when the new work list is in place.
    virtual int startWorkList(int dituType, const QStringList &hybridList, const QStringList &excludeList,
                              const RunParameters &parameters) = 0;
    // Appends the entries as pending searches and the words as exclude rows, in one transaction.
    virtual void addKeyword(int dituType, const QStringList &hybridList, const QStringList &excludeList) = 0;
    // Takes the pending search with the lowest id: {entry, ditu_type} when taken,
    // {"0"} when none is pending, nothing when another took it first or every
    // pending search is locked by another taker right now. A search this
    // instance already holds comes first. A taken search stays in the list, in
    // progress, until finishTakenKeyword.
    virtual std::optional<QStringList> peakOneKeyword() = 0;
    // The search in progress is done: it leaves the work list for good.
    virtual void finishTakenKeyword() = 0;
    // The search in progress is set aside undone (its page never answered): the
    // run goes on with the others, and it becomes pending again at the stop.
    virtual void setAsideTakenKeyword() = 0;
    // A search in progress or set aside when a run ended (stopped, refused,
    // crashed) becomes pending again, ahead of the others, to be done again
    // from its start.
    virtual void returnTakenKeywords() = 0;
    // Searches pending, in progress or set aside.
    virtual int leftoverSearches() = 0;
    // Keeps the search this instance has taken its own a while longer: on a
    // shared store a search whose lease runs out goes to another instance.
    // False when this instance holds no search in progress any more (another
    // took it over after the lease ran out).
    virtual bool renewLease() { return true; }
    // How often a run renews its lease; 0 when the store has none.
    virtual int leaseRenewalMs() const { return 0; }
    // Where the run stands on a store several instances share; nothing on dwz.db.
    virtual std::optional<SharedRunStatus> sharedStatus() { return std::nullopt; }
    // Searches an instance holds under a lease that has not run out: in progress
    // elsewhere, or set aside until their lease runs out. Always 0 on dwz.db.
    virtual int searchesUnderLease() { return 0; }

    // The same store as the same instance through a connection of its own,
    // for another thread; nothing for a store that is used on one thread only.
    virtual std::unique_ptr<RunStore> sibling() const { return nullptr; }

    // ditudata's listings.
    virtual qint64 storedListingCount() = 0;
    // A connection of its own for the run's listings; its writeFinishingSearch
    // finishes the search this store's instance has taken.
    virtual std::unique_ptr<ListingTable> openListingTable(int busyWaitMs) = 0;

    // Replaces the stored parameters.
    virtual void saveRunParameters(const RunParameters &parameters) = 0;
    // The stored parameters; nothing when none are stored or they cannot be read.
    virtual std::optional<RunParameters> loadRunParameters() = 0;

    // Adds to today's counts of the key; the key is kept only as its hash.
    // The allowance the service stated, when added holds one, replaces the day's last.
    virtual void recordKeyUse(int dituType, const QString &key, const KeyDayUse &added) = 0;
    // Today's counts of the key; zeros when there are none.
    virtual KeyDayUse keyUseToday(int dituType, const QString &key) = 0;
};

// The store at the address: PostgreSQL for a postgresql:// address, else the
// dwz.db file at that path. Connects to nothing yet.
std::unique_ptr<RunStore> makeRunStore(const QString &address);

// The next pending entry {entry, ditu_type}; nothing when none was taken: the
// list is at its end, or (on a shared store) what is left is held or locked
// elsewhere for now — leftoverSearches() tells the two apart.
std::optional<QStringList> takeNextKeyword(RunStore &store);
