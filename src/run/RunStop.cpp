// The end of a run: its listings and search in progress are put away, and
// the summary says how it went. And the clearing of the store between runs.

#include "run/RunController.h"

#include "collect/PageHost.h"
#include "run/RunView.h"
#include "sources/SourceDriver.h"
#include "util/MemoLog.h"
#include "util/SecretText.h"

#include <algorithm>

void RunController::stopBtnClick() {
    // Searches are left undone: not to be taken for a finished run.
    stopRun(QStringLiteral("已停止"));
}

void RunController::finishRun(int searchesLeft) {
    // Searches set aside as stalled are still to do: not a finished run. On a
    // shared store another instance may have done them since.
    if (const int stalled = m_tally.stalledCount(); stalled > 0 && searchesLeft != 0) {
        stopUnanswered(QStringLiteral("%1 个搜索没有任何进展").arg(stalled),
                       QStringLiteral("这些搜索留在采集列表中，请稍后继续采集，或换用其他数据源"));
        return;
    }
    stopRun(QStringLiteral("已完成"));
}

void RunController::stopRun(const QString &statusText) {
    // A second stop while the first puts the run away would tell it twice.
    if (m_phase == RunPhase::Stopping)
        return;
    m_timer.stop();
    m_store.dropLease();
    m_phase = RunPhase::Searching;
    m_othersHolding = 0;
    m_verification.reset();
    m_restartAfterPause = false;
    m_askAgainAfterPause = false;
    m_pagePause.reset();
    m_dataPause.reset();
    m_state.runActive = false;
    m_state.sameContentCount = 0;
    m_state.idleStepCount = 0;
    m_view.showRunning(false);
    m_view.setStatusText(0, statusText);
    m_view.setStatusText(1, QString());
    m_view.setBrowserPanelVisible(false);
    m_page.closeBrowserWindow();
    addMemoLog(QStringLiteral("----完成-----"));
    if (m_driver)
        m_driver->stop();

    // Whatever the run collected is written before anyone reads it, and the
    // search in progress goes back to the work list. Neither may keep the stop
    // from completing: a failure is told, the listings keep waiting in memory.
    const bool hadRun = m_tally.hasSearch();
    m_phase = RunPhase::Stopping;
    // The listings still on their way are decided and written first.
    m_intake.decideGathered();
    m_store.flushThen([this, statusText, hadRun](const QString &writeFailure) {
        m_store.ask<std::pair<int, QString>>(
            [](RunStore &store) -> std::pair<int, QString> {
                try {
                    store.returnTakenKeywords();
                    return {store.leftoverSearches(), QString()};
                } catch (const std::exception &e) {
                    return {-1, QString::fromUtf8(e.what())};
                }
            },
            [this, statusText, hadRun, writeFailure](const std::pair<int, QString> &left) {
                endStop(statusText, hadRun, writeFailure, left.first, left.second);
            },
            [this, statusText, hadRun, writeFailure](const QString &failure) {
                endStop(statusText, hadRun, writeFailure, -1, failure);
            });
    });
}

void RunController::endStop(const QString &statusText, bool hadRun, const QString &writeFailure,
                            int searchesLeft, const QString &workListFailure) {
    m_phase = RunPhase::Searching;
    RunSummary summary = m_tally.summary(SecretText::withoutSecrets(statusText));
    if (!writeFailure.isNull()) {
        // Listings that could not be written make any ending a failure: the
        // user is told once, and a headless run does not end as done.
        const QString message =
            QStringLiteral("有 %1 条数据尚未写入数据库：%2").arg(m_store.pendingCount()).arg(writeFailure);
        // The summary counts what the store holds; the waiting ones are named apart.
        summary.accepted = std::max<qint64>(0, summary.accepted - m_store.pendingCount());
        addMemoLog(message);
        m_view.setStatusText(1, message);
        if (m_lastError.isEmpty()) {
            m_lastError = message;
            summary.ending = QStringLiteral("已停止：出错：") + message;
            m_view.setStatusText(0, summary.ending);
            Q_EMIT errorOccurred(message);
        }
    }
    // A failure while the run was put away leaves listings undecided: the
    // ending says so rather than a plain stop.
    if (!m_lastError.isEmpty() && !summary.ending.startsWith(QStringLiteral("已停止：出错："))) {
        summary.ending = SecretText::withoutSecrets(QStringLiteral("已停止：出错：") + m_lastError);
        m_view.setStatusText(0, summary.ending);
    }
    const bool leftKnown = searchesLeft >= 0;
    if (leftKnown)
        summary.searchesLeft = searchesLeft;
    else
        addMemoLog(QStringLiteral("work list not updated at stop: ") + workListFailure);
    // A work list that cannot be read is not taken for an empty one.
    if (!leftKnown)
        summary.searchesLeft = std::max(0, summary.searchTotal - summary.searchesDone);
    summary.completed = leftKnown && summary.searchesLeft == 0 && m_lastError.isEmpty() && !m_lastRefusal &&
                        writeFailure.isNull();
    // "已完成" is said of a work list with nothing left, never of one with searches to do.
    if (summary.ending == QStringLiteral("已完成") && !summary.completed) {
        summary.ending = QStringLiteral("已停止：还有 %1 项搜索未完成").arg(summary.searchesLeft);
        m_view.setStatusText(0, summary.ending);
    }
    m_lastSummary = summary;
    m_tally.runEnded();
    m_runLock.release();
    if (hadRun) {
        addMemoLog(summaryText(summary));
        m_view.showSummary(summary);
    }
    showProgress();
    Q_EMIT runStopped();
}

bool RunController::clearBtnClick() {
    if (isRunning() || storeStepPending())
        return false;
    const qint64 stored = progress().storedCount;
    if (stored > 0 &&
        !m_view.askYesNo(QStringLiteral("确定清空库中全部 %1 条数据吗？清空后不能恢复。").arg(stored)))
        return false;
    return clearStoredListings();
}

bool RunController::clearStoredListings() {
    if (isRunning() || storeStepPending() || !acquireRunLock() || !sharedStoreIdle())
        return false;
    m_acceptedBeforeRun = m_intake.acceptedTotal();
    m_intake.clearGrid();
    m_view.setStatusText(0, QString());
    m_view.setStatusText(1, QString());
    try {
        // The clearing connection must not meet a transaction of ours still open.
        m_store.close();
        m_store.call<bool>([](RunStore &store) {
            store.clearData();
            return true;
        });
    } catch (...) {
        m_runLock.release();
        throw;
    }
    m_runLock.release();
    refreshStoredCount();
    return true;
}
