#include "sources/amap/TOBJGaode.h"

#include "collect/PageHost.h"
#include "collect/RunContext.h"
#include "collect/RunState.h"
#include "sources/ServiceEndpoints.h"
#include "sources/ServiceRefusals.h"
#include "sources/SourceProfile.h"
#include "sources/TickCount.h"
#include "sources/amap/AmapProfile.h"
#include "sources/amap/AmapRefusals.h"
#include "sources/amap/AmapScripts.h"
#include "sources/amap/AmapSteps.h"
#include "util/MemoLog.h"
#include "util/TextHelpers.h"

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
    m_search.amapPageLoadTick = m_clock();
    m_search.amapPageIndex = 0;
    m_lastWatchedStep = 0;
    m_lastAccepted = -1;
    m_offeredAtLastTick = m_run.listingsOffered();
    m_pause.reset();
}

void TOBJGaode::refusalReported(const QString &info, const QString &where) {
    // Every error is a failure, never an empty page: one of the moment pauses
    // and asks for the page again, any other stops the run with its text.
    const Refusal refusal = amapRefusal(info);
    addMemoLog(QStringLiteral("amap error ") + info + QStringLiteral(" at ") + where);
    // An API script that did not load is not asked for again: the page would
    // have to be loaded anew, and a wrong key type keeps it from loading.
    const bool mayMend = waitingMayMend(refusal.kind) && info.trimmed() != QLatin1String(amapScriptNotLoaded);
    if (mayMend && pauseAfterRefusal(m_pause, m_run, refusal)) {
        // After the pause the refused page is asked for again: the script has
        // moved the step on as for an empty answer, which is undone here.
        RunState &state = m_run.state();
        const QString phase = where.section(u':', 0, 0);
        const int page = where.section(u':', 1).toInt();
        if (page > 0 && phase == QLatin1String(amapCityPhase)) {
            state.runStep = RunStep::StartSearch;
            m_search.amapPageIndex = std::min(m_search.amapPageIndex, page - 1);
        } else if (page > 0 && phase == QLatin1String(amapAreaPhase)) {
            state.runStep = AmapStep::AreaSearch;
            m_search.amapPageIndex = std::min(m_search.amapPageIndex, page - 1);
        }
        return;
    }
    m_run.stopRefused(refusal);
}

void TOBJGaode::searchStarting() {
    m_search.amapPageIndex = 0;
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
    if (static_cast<quint32>(now - m_search.amapPageLoadTick) > reloadAfterMs) {
        m_search.amapPageLoadTick = now;
        page.navigate(amapProfile().startPage());
        return;
    }

    // A pause after "too frequent" is no stall: the watchdog waits with it.
    if (m_pause.active())
        return;
    // Listings came through since the last tick: the refusals are no longer in a row.
    const qint64 offered = m_run.listingsOffered();
    if (offered != m_offeredAtLastTick)
        m_pause.succeeded();
    m_offeredAtLastTick = offered;
    detectDead();
    if (RunStep::isStarting(state.runStep)) {
        // The next page goes out whether or not the previous one has answered.
        if (!m_run.pageTurnAllowed())
            return;
        ++m_search.amapPageIndex;
        page.executeHostPageScript(
            amapCitySearchScript(m_search.amapPageIndex, state.currentCity, state.currentKeyword, webBase()));
    }
    if (state.runStep == AmapStep::AreasWanted)
        page.executeHostPageScript(amapAreaSearchScript(state.currentCity));
    if (state.runStep == AmapStep::NextArea) {
        m_search.amapPageIndex = 0;
        if (state.searchAreaList.isEmpty()) {
            m_run.commonCompletedQuery();
            return;
        }
        takeNextArea();
    }
    if (state.runStep == AmapStep::AreaSearch && m_search.amapPageIndex >= RunContext::maxPagesPerSearch) {
        // An area that always has one more page is left there, named in the summary.
        addMemoLog(QStringLiteral("amap: page limit reached in ") + state.currentDistrict);
        m_run.searchReachedLimit();
        state.runStep = AmapStep::NextArea;
        return;
    }
    if (state.runStep == AmapStep::AreaSearch) {
        ++m_search.amapPageIndex;
        m_run.setStatusText(0, QStringLiteral("正在采集：") + state.currentCity + QLatin1Char(' ') +
                                   state.currentDistrict + QLatin1Char(' ') + state.currentKeyword);
        page.executeHostPageScript(amapNearbySearchScript(m_search.amapPageIndex, state.currentKeyword,
                                                          m_search.amapAreaLng, m_search.amapAreaLat,
                                                          m_search.amapAreaCity, webBase()));
    }
    if (state.runStep == AmapStep::SearchCut) {
        addMemoLog(QStringLiteral("amap: pages ran out before the stated count"));
        m_run.searchReachedLimit();
        m_run.commonCompletedQuery();
        return;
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
    m_search.amapAreaCity = fields[0];
    state.currentDistrict = fields[2];
    m_search.amapAreaLng = fields[3];
    m_search.amapAreaLat = fields[4];
    state.runStep = AmapStep::AreaSearch;
}

void TOBJGaode::detectDead() {
    RunState &state = m_run.state();
    const qint64 accepted = m_run.listingsAccepted();
    if (state.runStep == m_lastWatchedStep && accepted == m_lastAccepted)
        ++state.sameContentCount;
    else
        state.sameContentCount = 0;
    if (state.sameContentCount > watchdogLimit) {
        state.sameContentCount = 0;
        m_run.commonCompletedQuery();
    }
    m_lastWatchedStep = state.runStep;
    m_lastAccepted = accepted;
}
