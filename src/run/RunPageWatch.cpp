// The watch over a search in progress: its progress, its page (frozen,
// blank, refused, asking for a check) and its page's own data requests.

#include "run/RunController.h"

#include "collect/PageHost.h"
#include "collect/RunSteps.h"
#include "run/PageVerdict.h"
#include "run/RunView.h"
#include "sources/ServiceRefusals.h"
#include "sources/SourceDriver.h"
#include "sources/SourceProfile.h"
#include "util/MemoLog.h"

#include <algorithm>

namespace {
constexpr int idleTicksBeforeFire = 12;
// A page that has run none of our scripts for this long (and for three ticks at
// least) when the watchdog fires is frozen, not empty.
constexpr qint64 frozenAfterMs = 5000;
// Searches in a row on a frozen page before the run stops.
constexpr int frozenSearchesBeforeStop = 2;
// Searches in a row set aside as stalled before the run stops.
constexpr int stalledSearchesBeforeStop = 2;
// The same for searches whose page's site answered but which showed nothing:
// a sparse keyword gives many in a row, a page that no longer shows its
// answers gives nothing but these.
constexpr int blankSearchesBeforeStop = 10;
} // namespace

LoadEndScript RunController::pageLoadEnded() {
    // A new document counts its requests from nothing.
    m_pageRequestsAnswered = 0;
    m_pageFailuresSeen = 0;
    // The view reports the main frame's load end only, after its sub-frames: that
    // is the page's last load end, which takes any step from -2 up to 1.
    if (m_state.runStep < RunStep::StartSearch)
        m_state.runStep = RunStep::StartSearch;
    SourceDriver *current = driver();
    return current ? current->loadEndScript() : LoadEndScript::None;
}

void RunController::resetSearchWatch() {
    m_searchProgress.start();
    m_stepsSeen.clear();
    m_offeredSeen = m_intake.offeredTotal();
    m_pagesSeen = m_tally.pagesThisSearch();
    m_siteAnsweredThisSearch = false;
}

void RunController::searchProgressed() {
    m_searchProgress.start();
}

void RunController::watchSearchProgress() {
    if (!isRunning() || !m_tally.hasSearch() || !m_searchProgress.isValid())
        return;
    bool progressed = false;
    if (!m_stepsSeen.contains(m_state.runStep)) {
        // Only a step not seen before in this search: a driver that goes round
        // the same steps gets nowhere.
        m_stepsSeen.insert(m_state.runStep);
        progressed = true;
    }
    if (const qint64 offered = m_intake.offeredTotal(); offered != m_offeredSeen) {
        m_offeredSeen = offered;
        progressed = true;
    }
    if (const int pages = m_tally.pagesThisSearch(); pages != m_pagesSeen) {
        m_pagesSeen = pages;
        progressed = true;
    }
    if (progressed)
        m_searchProgress.start();
    else if (m_searchProgress.elapsed() > m_searchStallMs)
        searchStalled();
}

void RunController::searchStalled() {
    // A page that answers nothing at all is frozen: it gets a fresh page first.
    if (pageFrozen()) {
        searchOnFrozenPage();
        return;
    }
    const QString label = currentSearchLabel();
    const qint64 waited = m_searchProgress.elapsed() / 1000;
    const SourceDriver *current = driver();
    // The page asked its site and was answered, and showed nothing: the page
    // works, and most likely has nothing to show. No page says so in a way we
    // know, so the search is kept for later, but the run goes on.
    if (m_siteAnsweredThisSearch && m_pageFailuresSeen == 0 && current && current->judgesPageRequests()) {
        addMemoLog(QStringLiteral("search showed nothing: ") + label);
        m_tally.searchShowedNothing(label);
        m_stalledInRow = 0;
        if (++m_blankInRow >= blankSearchesBeforeStop) {
            stopUnanswered(
                QStringLiteral("连续 %1 个搜索页面都没有显示结果").arg(m_blankInRow),
                QStringLiteral("这些搜索留在采集列表中：请检查关键词，稍后继续采集，或换用其他数据源"));
            return;
        }
        m_view.setStatusText(1, QStringLiteral("页面没有显示结果，留待继续采集：") + label);
        endSearch(false);
        return;
    }
    addMemoLog(QStringLiteral("search stalled: ") + label);
    m_tally.searchStalled(label);
    const std::optional<SourceId> source = sourceFromNumber(m_state.dituType);
    if (++m_stalledInRow >= stalledSearchesBeforeStop || !source) {
        stopUnanswered(QStringLiteral("搜索“%1”等了 %2 秒没有任何进展").arg(label).arg(waited),
                       QStringLiteral("没有回答的搜索留在采集列表中，请稍后继续采集，或换用其他数据源"));
        return;
    }
    m_view.setStatusText(1, QStringLiteral("搜索没有回答，留待继续采集：") + label);
    endSearch(false);
}

void RunController::stopUnanswered(const QString &detail, const QString &advice) {
    const std::optional<SourceId> source = sourceFromNumber(m_state.dituType);
    stopRefused({source.value_or(SourceId::Amap), RefusalKind::Unreachable,
                 reasonWithCode(QStringLiteral("页面没有回答"), detail), advice});
}

void RunController::pageRequestsReported(const PageRequests &requests) {
    if (!isRunning() || m_verification || m_restartAfterPause || m_askAgainAfterPause)
        return;
    if (requests.answered != m_pageRequestsAnswered) {
        m_pageRequestsAnswered = requests.answered;
        m_searchProgress.start();
        if (requests.failedInRow == 0) {
            m_dataPause.succeeded();
            m_siteAnsweredThisSearch = m_tally.hasSearch();
        }
    }
    if (requests.failedInRow <= m_pageFailuresSeen) {
        m_pageFailuresSeen = requests.failedInRow;
        return;
    }
    m_pageFailuresSeen = requests.failedInRow;
    const std::optional<SourceId> source = sourceFromNumber(m_state.dituType);
    const SourceDriver *current = driver();
    if (!source || !current || !current->judgesPageRequests())
        return;
    // As for the services we ask ourselves: wait, ask again, and stop when it goes on.
    const Refusal refusal = unreachableRefusal(*source, requests.lastFailure);
    addMemoLog(QStringLiteral("page data request failed: ") + requests.lastFailure);
    if (pauseAfterRefusal(m_dataPause, *this, refusal)) {
        m_askAgainAfterPause = true;
        return;
    }
    stopRefused(refusal);
}

bool RunController::pageFrozen() const {
    const SourceDriver *current = m_driver.get();
    if (!current || !current->readsThePage() || !m_page.browserExists() || !m_pageAnswer.isValid())
        return false;
    const qint64 silence = std::max<qint64>(frozenAfterMs, 3 * qint64(m_timer.interval()));
    return m_pageAnswer.elapsed() > silence;
}

void RunController::searchOnFrozenPage() {
    const QString label = currentSearchLabel();
    addMemoLog(QStringLiteral("page frozen during ") + label);
    const std::optional<SourceId> source = sourceFromNumber(m_state.dituType);
    if (++m_frozenInRow >= frozenSearchesBeforeStop || !source) {
        // The search was never done: it stays in the work list for a later run.
        stopRefused(
            {source.value_or(SourceId::Amap), RefusalKind::Unreachable,
             reasonWithCode(QStringLiteral("页面没有响应"), QStringLiteral("搜索“%1”期间 %2 秒没有任何回答")
                                                                .arg(label)
                                                                .arg(m_pageAnswer.elapsed() / 1000)),
             QStringLiteral("请稍后再试，或换用其他数据源")});
        return;
    }
    // The page is loaded afresh and the same search asked again.
    m_view.setStatusText(1, QStringLiteral("页面没有响应，重新打开页面：") + label);
    m_pageAnswer.restart();
    restartSearch();
}

bool RunController::commonDetectDead(int dcLimit) {
    if (m_state.runStep >= RunStep::StartSearch) {
        m_state.idleStepCount = 0;
    } else {
        ++m_state.idleStepCount;
        if (m_state.idleStepCount < idleTicksBeforeFire)
            return false;
        dcLimit = -1;
    }
    if (m_state.lastTitle == m_state.lastCheckedTitle)
        ++m_state.sameContentCount;
    else
        m_state.sameContentCount = 0;
    m_state.lastCheckedTitle = m_state.lastTitle;
    if (m_state.sameContentCount <= dcLimit)
        return false;

    addMemoLog(QStringLiteral("find it dead step=") + QString::number(m_state.runStep));
    m_state.sameContentCount = 0;
    m_state.idleStepCount = 0;
    // A page that answers nothing at all has not found nothing: it is frozen.
    if (pageFrozen()) {
        searchOnFrozenPage();
        return true;
    }
    // A source that recovers from a stall itself (Sogou) keeps its search.
    SourceDriver *current = driver();
    if (!current || !current->recoversFromStalls())
        commonCompletedQuery();
    return true;
}

void RunController::pageChecked(const PageCheck &check) {
    if (!isRunning() || m_verification)
        return;
    const std::optional<SourceId> source = sourceFromNumber(m_state.dituType);
    if (!source)
        return;
    const PageVerdict verdict = judgePage(*source, check);
    switch (verdict.kind) {
    case PageVerdict::Kind::Verification: {
        m_verification = verdict.refusal;
        m_timer.stop();
        const QString message = refusalMessage(*m_verification);
        addMemoLog(QStringLiteral("verification page: ") + check.url);
        m_view.setStatusText(0, QStringLiteral("已暂停：") + message);
        Q_EMIT verificationNeeded(message);
        return;
    }
    case PageVerdict::Kind::Pause:
        // Wait, longer each time in a row, then start the search again; stop
        // when it goes on.
        addMemoLog(QStringLiteral("page not usable: ") + check.url + QLatin1Char(' ') +
                   verdict.refusal.reason);
        if (pauseAfterRefusal(m_pagePause, *this, verdict.refusal)) {
            m_restartAfterPause = true;
            return;
        }
        stopRefused(verdict.refusal);
        return;
    case PageVerdict::Kind::Stop:
        stopRefused(verdict.refusal);
        return;
    case PageVerdict::Kind::Usable:
        m_pagePause.succeeded();
        return;
    case PageVerdict::Kind::Unknown:
        return;
    }
}

void RunController::continueAfterVerification() {
    if (!m_verification || !isRunning())
        return;
    m_verification.reset();
    showSearchStatus();
    restartSearch();
    m_timer.start();
}

void RunController::stopAfterVerification() {
    if (!m_verification)
        return;
    const Refusal refusal{m_verification->source, RefusalKind::Verification,
                          QStringLiteral("显示了安全验证页面"), QString()};
    m_verification.reset();
    stopRefused(refusal);
}

void RunController::restartSearch() {
    // The page starts afresh and the search with it; a source without a start
    // page navigates itself at this step.
    m_state.runStep = RunStep::NavigationPending;
    resetSearchWatch();
    m_state.sameContentCount = 0;
    m_state.idleStepCount = 0;
    if (const SourceProfile *source = sourceProfile(m_state.dituType)) {
        const QString startPage = source->startPage();
        if (!startPage.isEmpty())
            m_page.navigate(startPage);
    }
}
