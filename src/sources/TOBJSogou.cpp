#include "sources/TOBJSogou.h"

#include "collect/PageHost.h"
#include "collect/RunContext.h"
#include "collect/RunState.h"
#include "sources/SourceSteps.h"
#include "sources/TOBJSogouScripts.h"

void TOBJSogou::processDituSogou() {
    RunState &state = m_run.state();
    PageHost &page = m_run.page();

    // The watchdog only reports a stall here; the page decides whether it is
    // still loading (resubmit) or done.
    if (m_run.commonDetectDead(watchdogLimit)) {
        if (m_recoveryUnanswered && ++state.sogouRetryCount >= maxRecoveries) {
            state.sogouRetryCount = 0;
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
        state.sogouRetryCount = 0;
        m_run.commonCompletedQuery();
        return;
    }
    if (state.runStep == SogouStep::Resubmitted) {
        // Intake clears the count whenever a listing arrives, so only recoveries
        // that bring nothing add up to the limit.
        ++state.sogouRetryCount;
        state.sameContentCount = 0;
        if (state.sogouRetryCount >= maxRecoveries) {
            state.sogouRetryCount = 0;
            m_run.commonCompletedQuery();
            return;
        }
        state.runStep = SogouStep::Reporting;
    }
    if (RunStep::isStarting(state.runStep)) {
        state.sogouRetryCount = 0;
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
    if (state.runStep == SogouStep::Paging)
        page.executeScript(sogouPagingScript());
}
