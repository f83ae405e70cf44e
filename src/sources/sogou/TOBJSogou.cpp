#include "sources/sogou/TOBJSogou.h"

#include "collect/PageHost.h"
#include "collect/RunContext.h"
#include "collect/RunState.h"
#include "sources/sogou/SogouSteps.h"
#include "sources/sogou/TOBJSogouScripts.h"

void TOBJSogou::processDituSogou() {
    RunState &state = m_run.state();
    PageHost &page = m_run.page();
    if (const qint64 offered = m_run.listingsOffered(); offered != m_lastOffered) {
        m_lastOffered = offered;
        m_retryCount = 0;
    }

    // The watchdog only reports a stall here; the page decides whether it is
    // still loading (resubmit) or done.
    if (m_run.commonDetectDead(watchdogLimit)) {
        if (m_recoveryUnanswered && ++m_retryCount >= maxRecoveries) {
            m_retryCount = 0;
            m_recoveryUnanswered = false;
            m_run.commonCompletedQuery();
            return;
        }
        page.executeScript(sogouRecoveryScript());
        m_recoveryUnanswered = true;
        return;
    }
    if (state.runStep == SogouStep::Finished || state.runStep == SogouStep::Resubmitted)
        m_recoveryUnanswered = false;
    if (state.runStep == SogouStep::Finished) {
        m_retryCount = 0;
        m_run.commonCompletedQuery();
        return;
    }
    if (state.runStep == SogouStep::Resubmitted) {
        // A listing that arrives clears the count, so only recoveries that
        // bring nothing add up to the limit.
        ++m_retryCount;
        state.sameContentCount = 0;
        if (m_retryCount >= maxRecoveries) {
            m_retryCount = 0;
            m_run.commonCompletedQuery();
            return;
        }
        state.runStep = SogouStep::Reporting;
    }
    if (RunStep::isStarting(state.runStep)) {
        m_retryCount = 0;
        page.executeScript(sogouTakeLibraryScript());
        page.executeScript(sogouLibraryCheckScript());
        page.executeScript(sogouCityScript(state.currentCity));
    }
    if (state.runStep == SogouStep::LibraryMissing) {
        page.executeScript(page.readJqlite());
        state.runStep = RunStep::StartSearch;
    }
    if (state.runStep == SogouStep::CitySubmitted)
        page.executeScript(sogouQueryScript(state.currentCity, state.currentDistrict, state.currentKeyword));
    if (state.runStep == SogouStep::Reporting)
        page.executeScript(sogouListingScript());
    if (state.runStep == SogouStep::Paging && m_run.pageTurnAllowed())
        page.executeScript(sogouPagingScript());
}
