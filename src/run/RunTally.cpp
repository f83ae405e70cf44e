#include "run/RunTally.h"

#include "collect/ResultIntake.h"
#include "store/KeyUsage.h"

void RunTally::runStarting() {
    m_searchIndex = 0;
    m_searchTotal = 0;
    m_searchesBefore = 0;
    m_searchesDone = 0;
    m_emptySearches.clear();
    m_cappedSearches.clear();
    m_reported = -1;
    m_splitSearches = 0;
    m_keyRequests.clear();
    m_stalledSearches.clear();
    m_blankSearches.clear();
    m_allowances.clear();
    m_acceptedAtRunStart = m_intake.acceptedTotal();
    m_duplicatesAtRunStart = m_intake.duplicateTotal();
    m_filteredAtRunStart = m_intake.filteredTotal();
    for (int reason = 0; reason < filterReasonCount; ++reason)
        m_filteredByAtRunStart[reason] = m_intake.filteredTotal(FilterReason(reason));
    m_coordinatesClearedAtRunStart = m_intake.coordinatesCleared();
    m_runClock.start();
}

void RunTally::resumed(int total, int done) {
    m_searchTotal = total;
    m_searchesBefore = done;
    m_searchIndex = done;
}

void RunTally::setStoredAtStart(qint64 stored) {
    m_storedAtRunStart = stored;
    m_acceptedAtRunStart = m_intake.acceptedTotal();
}

void RunTally::searchStarting() {
    ++m_searchIndex;
    m_pagesThisSearch = 0;
    m_acceptedAtSearchStart = m_intake.acceptedTotal();
    m_offeredAtSearchStart = offeredTotal();
}

void RunTally::searchEnded(const QString &label) {
    ++m_searchesDone;
    // A search whose listings were all duplicates or filtered out still found something.
    if (offeredTotal() == m_offeredAtSearchStart)
        m_emptySearches.append(label);
}

void RunTally::searchCapped(const QString &label) {
    if (!m_cappedSearches.contains(label))
        m_cappedSearches.append(label);
}

void RunTally::searchStalled(const QString &label) {
    if (!m_stalledSearches.contains(label))
        m_stalledSearches.append(label);
}

void RunTally::searchShowedNothing(const QString &label) {
    if (!m_blankSearches.contains(label))
        m_blankSearches.append(label);
}

void RunTally::allowanceStated(const QString &key, const KeyAllowance &allowance) {
    // Keys are told apart by their hash: two may share the masked form.
    const QString hash = KeyUsageBook::keyHash(key);
    for (auto &[known, stated] : m_allowances) {
        if (known == hash) {
            stated.allowance = allowance;
            return;
        }
    }
    m_allowances.append({hash, {maskedKey(key), allowance}});
}

qint64 RunTally::acceptedThisSearch() const {
    return m_intake.acceptedTotal() - m_acceptedAtSearchStart;
}

qint64 RunTally::offeredTotal() const {
    return m_intake.offeredTotal();
}

RunProgress RunTally::progress(const QString &city, const QString &district, const QString &keyword) const {
    RunProgress p;
    p.storedCount = m_storedAtRunStart + (m_intake.acceptedTotal() - m_acceptedAtRunStart);
    if (m_searchIndex == 0)
        return p;
    p.searchIndex = m_searchIndex;
    p.searchTotal = m_searchTotal;
    p.searchesDone = m_searchesDone;
    p.searchesBefore = m_searchesBefore;
    p.city = city;
    p.district = district;
    p.keyword = keyword;
    p.accepted = m_intake.acceptedTotal() - m_acceptedAtRunStart;
    p.duplicates = m_intake.duplicateTotal() - m_duplicatesAtRunStart;
    p.filtered = m_intake.filteredTotal() - m_filteredAtRunStart;
    p.elapsedMs = m_runClock.isValid() ? m_runClock.elapsed() : 0;
    return p;
}

RunSummary RunTally::summary(const QString &ending) const {
    RunSummary summary;
    const RunProgress p = progress({}, {}, {});
    // The whole work list's done searches, as the bar counts them.
    summary.searchesDone = m_searchesBefore + m_searchesDone;
    summary.searchesThisRun = m_searchesDone;
    summary.searchTotal = m_searchTotal;
    summary.accepted = p.accepted;
    summary.duplicates = p.duplicates;
    summary.filtered = p.filtered;
    for (int reason = 0; reason < filterReasonCount; ++reason) {
        const qint64 count = m_intake.filteredTotal(FilterReason(reason)) - m_filteredByAtRunStart[reason];
        if (count > 0)
            summary.filteredBy.append({filterReasonText(FilterReason(reason)), count});
    }
    summary.coordinatesCleared = m_intake.coordinatesCleared() - m_coordinatesClearedAtRunStart;
    summary.emptySearches = m_emptySearches;
    summary.cappedSearches = m_cappedSearches;
    summary.reportedByServices = m_reported;
    summary.splitSearches = m_splitSearches;
    for (const KeyRequests &key : m_keyRequests)
        summary.keyRates.append(keyRate(key));
    summary.stalledSearches = m_stalledSearches;
    summary.blankSearches = m_blankSearches;
    for (const auto &[hash, stated] : m_allowances)
        summary.keyAllowances.append(stated);
    summary.durationMs = p.elapsedMs;
    summary.ending = ending;
    return summary;
}
