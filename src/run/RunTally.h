#pragma once

#include "collect/ResultIntake.h"
#include "run/RunProgress.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <algorithm>

// The run's counts: which search of the work list is in progress, how many
// are done, what intake made of this run's listings, the searches that found
// nothing or stopped at the service's limit, the keys' allowances as the
// service stated them, and the listings in the store.
// It reads intake's running totals and remembers where they stood when the run
// and the search started.
class RunTally {
public:
    explicit RunTally(const ResultIntake &intake)
        : m_intake(intake) {}

    // A run starts; storedCount is what the store holds before it.
    void runStarting();
    // A resumed run: total searches in its work list, of which done were done before.
    void resumed(int total, int done);
    void setSearchTotal(int total) { m_searchTotal = total; }
    void setStoredAtStart(qint64 stored);
    // The next search of the work list has become current.
    void searchStarting();
    // The current search has ended: counted as done, and named among the empty
    // ones when intake was handed nothing during it (label: "city district keyword").
    void searchEnded(const QString &label);
    // The current search stopped where the service stops paging.
    void searchCapped(const QString &label);
    // What a service said it holds for a search of a whole place.
    void serviceReported(qint64 count) { m_reported = std::max<qint64>(m_reported, 0) + count; }
    // A search ended split into `parts` searches of its own, which join the
    // work list (and its total).
    void keysPaced(const QList<KeyRequests> &keys) { m_keyRequests = keys; }
    void searchSplit(int parts) {
        ++m_splitSearches;
        m_searchTotal += parts;
    }
    // The current search made no progress for too long: it is left undone, in
    // the work list for a later run, and named.
    void searchStalled(const QString &label);
    int stalledCount() const { return int(m_stalledSearches.size()); }
    // The same for a search whose page asked its site and was answered, yet
    // showed nothing: most likely none, but the page does not say so.
    void searchShowedNothing(const QString &label);
    // The service stated a key's allowance; the summary shows the last one of each key.
    void allowanceStated(const QString &key, const KeyAllowance &allowance);
    // A page source turns a page of the current search; the pages turned so far, this one included.
    int pageTurned() { return ++m_pagesThisSearch; }
    int pagesThisSearch() const { return m_pagesThisSearch; }
    // The run has ended; progress() then reports the stored count only.
    void runEnded() { m_searchIndex = 0; }

    bool hasSearch() const { return m_searchIndex > 0; }
    int searchIndex() const { return m_searchIndex; }
    int searchTotal() const { return m_searchTotal; }
    // Listings this run accepted during the current search.
    qint64 acceptedThisSearch() const;
    // Listings intake was handed: accepted, duplicates and filtered out.
    qint64 offeredTotal() const;

    // Where the run stands; city, district and keyword are the search in progress.
    RunProgress progress(const QString &city, const QString &district, const QString &keyword) const;
    // How the run went, ending with the given text.
    RunSummary summary(const QString &ending) const;

private:
    const ResultIntake &m_intake;
    int m_searchIndex = 0;
    int m_searchTotal = 0;
    int m_searchesBefore = 0; // done before a resumption
    int m_searchesDone = 0;
    int m_pagesThisSearch = 0;
    qint64 m_acceptedAtSearchStart = 0;
    qint64 m_offeredAtSearchStart = 0;
    qint64 m_acceptedAtRunStart = 0;
    qint64 m_duplicatesAtRunStart = 0;
    qint64 m_filteredAtRunStart = 0;
    qint64 m_filteredByAtRunStart[filterReasonCount] = {};
    qint64 m_coordinatesClearedAtRunStart = 0;
    qint64 m_storedAtRunStart = 0;
    QStringList m_emptySearches;
    QStringList m_cappedSearches;
    qint64 m_reported = -1; // -1 until a service reports a total
    int m_splitSearches = 0;
    QList<KeyRequests> m_keyRequests;
    QStringList m_stalledSearches;
    QStringList m_blankSearches;
    QList<QPair<QString, StatedAllowance>> m_allowances; // by the key's hash
    QElapsedTimer m_runClock;
};
