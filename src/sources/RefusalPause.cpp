#include "sources/RefusalPause.h"

#include "collect/RunContext.h"
#include "collect/RunState.h"

#include <algorithm>

bool RefusalPause::begin(int allowedInRow) {
    if (++m_inRow > allowedInRow)
        return false;
    m_lastMs = m_nextMs;
    m_untilMs = m_clock.elapsed() + m_lastMs;
    m_nextMs = std::min(m_nextMs * 2, longestMs);
    return true;
}

void RefusalPause::succeeded() {
    m_nextMs = firstMs;
    m_inRow = 0;
}

QString pauseText(const Refusal &refusal, const RefusalPause &pause) {
    return serviceName(refusal.source) + QLatin1Char(' ') + refusal.reason + QStringLiteral("，") +
           QString::number(pause.lastPauseMs() / 1000) + QStringLiteral(" 秒后继续");
}

bool pauseAfterRefusal(RefusalPause &pause, RunContext &run, const Refusal &refusal) {
    if (!pause.begin(run.state().pausesAllowedInRow))
        return false;
    // Waiting out a refusal is no stall.
    run.searchProgressed();
    run.setStatusText(1, pauseText(refusal, pause));
    return true;
}
