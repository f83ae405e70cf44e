// From one search to the next: the one ending is finished (or set aside) with
// its last listings, the next claimed, or the run waits for the instances
// that share its store, or ends.

#include "run/RunController.h"

#include "collect/RunSteps.h"
#include "run/RunView.h"
#include "run/WorkList.h"
#include "sources/SourceDriver.h"
#include "store/StoreException.h"
#include "util/MemoLog.h"
#include "util/TextHelpers.h"

void RunController::showSearchStatus() {
    m_view.setStatusText(0, QStringLiteral("正在采集：") + m_state.currentCity + QLatin1Char(' ') +
                                m_state.currentKeyword);
}

void RunController::takeNextSearch(const std::function<void(bool taken)> &then) {
    m_phase = RunPhase::TakingSearch;
    m_store.ask<std::optional<QStringList>>([](RunStore &store) { return takeNextKeyword(store); },
                                            [this, then](const std::optional<QStringList> &entry) {
                                                if (!isRunning() || m_phase != RunPhase::TakingSearch)
                                                    return;
                                                const bool taken = takeSearch(entry);
                                                if (taken)
                                                    m_phase = RunPhase::Searching;
                                                goOnWith([&] { then(taken); });
                                            },
                                            [this](const QString &failure) { storeFailed(failure); });
}

bool RunController::takeSearch(const std::optional<QStringList> &entry) {
    addMemoLog(QStringLiteral("getKeyword= ") + (entry ? entry->value(0) : QString()));
    if (!entry)
        return false;
    const std::optional<WorkListSearch> search = parseWorkListEntry(entry->value(0));
    if (!search)
        return false;
    m_state.currentCity = search->city;
    m_state.currentDistrict = search->district;
    m_state.currentKeyword = search->keyword;
    m_state.currentArea = search->area;
    m_splitParts.clear();
    m_coveredByDistricts.reset();
    m_tally.searchStarting();
    resetSearchWatch();
    return true;
}

void RunController::commonCompletedQuery() {
    endSearch(true);
}

void RunController::endSearch(bool done) {
    if (m_phase != RunPhase::Searching)
        return;
    m_phase = RunPhase::EndingSearch;
    // Counted and finished with every listing of the search: the last page's
    // duplicate test may still be on its way.
    m_intake.whenSettled([this, done] {
        if (!isRunning() || m_phase != RunPhase::EndingSearch)
            return;
        goOnWith([&] { endDecidedSearch(done); });
    });
}

void RunController::endDecidedSearch(bool done) {
    m_frozenInRow = 0;
    if (done) {
        m_stalledInRow = 0;
        m_blankInRow = 0;
    }
    if (m_tally.hasSearch() && done) {
        const qint64 accepted = m_tally.acceptedThisSearch();
        // Counted before the report, which shows the totals.
        m_tally.searchEnded(currentSearchLabel());
        Q_EMIT searchFinished(m_tally.searchIndex(), m_tally.searchTotal(), m_state.currentCity,
                              m_state.currentDistrict, m_state.currentKeyword, accepted);
    }
    // A split search gives way to its parts in the same step.
    FollowUpSearches followUps{m_state.dituType, {}};
    if (done) {
        for (const SearchArea &part : std::as_const(m_splitParts))
            followUps.entries.append(
                workListEntry(m_state.currentCity, m_state.currentDistrict, m_state.currentKeyword, part));
    }
    m_splitParts.clear();
    m_state.currentCity.clear();
    m_state.currentDistrict.clear();
    m_state.currentKeyword.clear();
    m_state.currentArea.reset();

    if (!done) {
        // Set aside undone: what it brought is written, the search stays to do.
        m_store.flushSoon();
        m_store.ask<bool>(
            [](RunStore &store) {
                store.setAsideTakenKeyword();
                return true;
            },
            [this](bool) {
                if (isRunning() && m_phase == RunPhase::EndingSearch)
                    goOnWith([this] { goOnAfterSearch(); });
            },
            [this](const QString &failure) { storeFailed(failure); });
        return;
    }
    // The search leaves the work list in the transaction that writes its
    // last listings: a crash before it repeats the search rather than
    // losing listings.
    const int parts = int(followUps.entries.size());
    m_store.finishSearch(followUps, [this, parts](const QString &failure) {
        if (!isRunning() || m_phase != RunPhase::EndingSearch)
            return;
        if (!failure.isNull() && m_store.answersAtOnce())
            throw StoreException(failure.toStdString());
        if (!failure.isNull()) {
            failed(failure);
            return;
        }
        if (parts > 0)
            m_tally.searchSplit(parts);
        goOnWith([this] { goOnAfterSearch(); });
    });
}

void RunController::goOnWith(const std::function<void()> &step) {
    // In line, a failure goes to whoever ended the search, as any failure of
    // a driver's step does; an answer from the worker has no caller to raise to.
    if (m_store.answersAtOnce())
        step();
    else
        guarded(step);
}

void RunController::goOnAfterSearch() {
    takeNextSearch([this](bool taken) {
        if (taken)
            startTakenSearch();
        else
            noSearchFree();
    });
}

void RunController::searchTakenOver() {
    // The instance was out of touch longer than its lease (a stalled machine, a
    // network cut): the search is another's now. What this one brought is kept
    // (the store drops what the other keeps as well); the work goes on elsewhere.
    const QString label = currentSearchLabel();
    addMemoLog(QStringLiteral("lease lost: ") + label);
    m_view.setStatusText(
        1, QStringLiteral("搜索“%1”的租约已过期，已由其他实例接手，本实例改做下一个搜索").arg(label));
    endSearch(false);
}

void RunController::startTakenSearch() {
    m_state.runStep = RunStep::StartSearch;
    if (SourceDriver *current = driver())
        current->searchStarting();
    addMemoLog(QStringLiteral("resultNumLabel.Caption:") + QString::number(m_intake.shownCount()));
    m_intake.clearDataIftoomany();
    addMemoLog(QStringLiteral("changed to ") + m_state.currentCity + QLatin1Char(' ') +
               m_state.currentDistrict + QLatin1Char(' ') + m_state.currentKeyword);
    if (!trimBlanks(m_state.currentCity).isEmpty())
        showSearchStatus();
    showProgress();
}

void RunController::noSearchFree() {
    m_store.ask<int>([](RunStore &store) { return store.leftoverSearches(); },
                     [this](int left) {
                         if (isRunning())
                             goOnWith([&] { afterNoSearchFree(left); });
                     },
                     [this](const QString &failure) {
                         // Without the count a shared run cannot tell waiting from the end.
                         if (m_runStore->isShared()) {
                             storeFailed(failure);
                             return;
                         }
                         addMemoLog(QStringLiteral("work list not read: ") + failure);
                         if (isRunning())
                             afterNoSearchFree(-1);
                     });
}

void RunController::afterNoSearchFree(int left) {
    // On a shared store nothing free is not the end: a search another instance
    // holds, even one locked by a session that was cut off, comes back to the
    // list once its lease runs out. Only a work list with nothing left is done.
    if (m_runStore->isShared() && left > 0) {
        waitForOthers(left);
        return;
    }
    m_othersHolding = 0;
    m_state.runStep = RunStep::RunEnded;
    finishRun(left);
}

void RunController::waitForOthers(int held) {
    if (m_othersHolding == 0)
        addMemoLog(QStringLiteral("waiting for other instances: %1 searches held").arg(held));
    m_phase = RunPhase::WaitingForOthers;
    m_othersChecked.start();
    // Told when the count changes, not at every look.
    if (held != m_othersHolding) {
        m_othersHolding = held;
        m_view.setStatusText(
            0,
            QStringLiteral("等待其他实例：还有 %1 个搜索在进行中，租约过期的搜索将由本实例接手").arg(held));
    }
    // A run that found nothing free at its start ticks from now on, for the looks.
    if (!m_timer.isActive())
        beginTicking();
}

void RunController::checkOtherInstances() {
    if (m_othersChecked.isValid() && m_othersChecked.elapsed() < othersCheckMs)
        return;
    takeNextSearch([this](bool taken) {
        if (!taken) {
            noSearchFree();
            return;
        }
        m_othersHolding = 0;
        // The page sat idle while we waited: its silence is no freeze.
        m_pageAnswer.start();
        addMemoLog(QStringLiteral("took over a search: ") + currentSearchLabel());
        startTakenSearch();
    });
}
