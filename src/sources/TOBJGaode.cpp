#include "sources/TOBJGaode.h"

#include "collect/PageHost.h"
#include "collect/RunContext.h"
#include "collect/RunState.h"
#include "collect/RunView.h"
#include "sources/AmapScripts.h"
#include "sources/ServiceEndpoints.h"
#include "sources/ServiceRefusals.h"
#include "sources/SourceSteps.h"
#include "sources/SourceTable.h"
#include "sources/TickCount.h"
#include "util/MemoLog.h"
#include "util/TextHelpers.h"

#include <QThread>
#include <algorithm>

namespace {
constexpr int areaFieldCount = 5;

QString webBase() {
    return ServiceEndpoints::instance().baseUrl(QStringLiteral("amapWeb"));
}
} // namespace

TOBJGaode::TOBJGaode(RunContext &run, Clock clock)
    : SourceDriver(run)
    , m_clock(clock ? std::move(clock) : Clock(tickCount)) {}

void TOBJGaode::runStarting() {
    m_run.state().amapPageLoadTick = m_clock();
    m_pause.reset();
}

void TOBJGaode::refusalReported(const QString &info, const QString &where) {
    const Refusal refusal = amapRefusal(info);
    // Any other error (the network, a time-out) is what it was before: the
    // script has already ended the page's phase.
    if (refusal.kind == RefusalKind::Refused) {
        addMemoLog(QStringLiteral("amap error ") + info + QStringLiteral(" at ") + where);
        return;
    }
    if (refusal.kind == RefusalKind::TooFrequent && m_pause.begin(m_run.state().pausesAllowedInRow)) {
        // After the pause the refused page is asked for again: the script has
        // moved the step on as for an empty answer, which is undone here.
        RunState &state = m_run.state();
        const QString phase = where.section(u':', 0, 0);
        const int page = where.section(u':', 1).toInt();
        if (page > 0 && phase == QLatin1String(amapCityPhase)) {
            state.runStep = RunStep::StartSearch;
            state.amapPageIndex = std::min(state.amapPageIndex, page - 1);
        } else if (page > 0 && phase == QLatin1String(amapAreaPhase)) {
            state.runStep = AmapStep::AreaSearch;
            state.amapPageIndex = std::min(state.amapPageIndex, page - 1);
        }
        m_run.view().setStatusText(1, pauseText(refusal, m_pause));
        return;
    }
    m_run.stopRefused(refusal);
}

void TOBJGaode::searchStarting() {
    m_run.state().amapPageIndex = 0;
}

void TOBJGaode::ProcessGaoDeDitu() {
    try {
        tickOnce();
    } catch (const std::exception &e) {
        // A run that went on after a failed tick would fail the same way at
        // every tick: it stops, and its search is done again when it is taken up.
        m_run.failed(QStringLiteral("软件遇到异常：") + QString::fromUtf8(e.what()));
    }
}

void TOBJGaode::tickOnce() {
    RunState &state = m_run.state();
    PageHost &page = m_run.page();

    // The API's page grows with every search; a fresh one every three minutes.
    const quint32 now = m_clock();
    if (static_cast<quint32>(now - state.amapPageLoadTick) > reloadAfterMs) {
        state.amapPageLoadTick = now;
        page.navigate(QStringLiteral("about:blank"));
        QThread::msleep(reloadPauseMs);
        page.navigate(sourceStartPage(SourceId::Amap));
        return;
    }

    // A pause after "too frequent" is no stall: the watchdog waits with it.
    if (m_pause.active())
        return;
    detectDead();
    if (RunStep::isStarting(state.runStep)) {
        // The next page goes out whether or not the previous one has answered.
        ++state.amapPageIndex;
        page.executeHostPageScript(
            amapCitySearchScript(state.amapPageIndex, state.currentCity, state.currentKeyword, webBase()));
    }
    if (state.runStep == AmapStep::AreasWanted)
        page.executeHostPageScript(amapAreaSearchScript(state.currentCity));
    if (state.runStep == AmapStep::NextArea) {
        state.amapPageIndex = 0;
        if (state.searchAreaList.isEmpty()) {
            m_run.commonCompletedQuery();
            return;
        }
        takeNextArea();
    }
    if (state.runStep == AmapStep::AreaSearch) {
        ++state.amapPageIndex;
        m_run.view().setStatusText(0, QStringLiteral("正在采集：") + state.currentCity + QLatin1Char(' ') +
                                          state.currentDistrict + QLatin1Char(' ') + state.currentKeyword);
        page.executeHostPageScript(amapNearbySearchScript(state.amapPageIndex, state.currentKeyword,
                                                  state.amapAreaLng, state.amapAreaLat, state.amapAreaCity,
                                                  webBase()));
    }
    if (state.runStep == AmapStep::SearchDone)
        m_run.commonCompletedQuery();
}

void TOBJGaode::takeNextArea() {
    RunState &state = m_run.state();
    // city@area@name@lng@lat; an entry whose name holds an "@" is skipped.
    const QStringList fields = splitString(state.searchAreaList.takeFirst(), QStringLiteral("@"));
    if (fields.size() != areaFieldCount)
        return;
    state.amapAreaCity = fields[0];
    state.currentDistrict = fields[2];
    state.amapAreaLng = fields[3];
    state.amapAreaLat = fields[4];
    state.runStep = AmapStep::AreaSearch;
}

void TOBJGaode::detectDead() {
    RunState &state = m_run.state();
    const QString count = m_run.view().counterText();
    if (state.runStep == state.lastWatchedStep && count == state.lastResultCountText)
        ++state.sameContentCount;
    else
        state.sameContentCount = 0;
    if (state.sameContentCount > watchdogLimit) {
        state.sameContentCount = 0;
        m_run.commonCompletedQuery();
    }
    state.lastWatchedStep = state.runStep;
    state.lastResultCountText = count;
}
