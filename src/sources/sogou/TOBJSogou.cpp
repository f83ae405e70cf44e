#include "sources/sogou/TOBJSogou.h"

#include "collect/PageHost.h"
#include "collect/Refusal.h"
#include "collect/RunContext.h"
#include "collect/RunState.h"
#include "sources/PageAnswerScripts.h"
#include "sources/ServiceRefusals.h"
#include "sources/sogou/SogouSteps.h"
#include "sources/sogou/TOBJSogouScripts.h"

bool TOBJSogou::askAgain() {
    m_run.page().executeScript(askAgainScript());
    m_run.state().runStep = SogouStep::Reporting;
    return true;
}

void TOBJSogou::processDituSogou() {
    RunState &state = m_run.state();
    PageHost &page = m_run.page();
    if (const qint64 offered = m_run.listingsOffered(); offered != m_lastOffered) {
        m_lastOffered = offered;
        m_retryCount = 0;
    }
    // A page that is loading is a new document, without the library we gave the last one.
    if (state.runStep < RunStep::StartSearch)
        m_libraryInjected = false;

    // The watchdog only reports a stall here: a search the page has not
    // answered is sent again, a few times; the run's stall watch takes it from there.
    if (m_run.commonDetectDead(watchdogLimit)) {
        if (m_retryCount < maxRecoveries && state.runStep == SogouStep::Reporting)
            page.executeScript(sogouRecoveryScript());
        return;
    }
    if (state.runStep == SogouStep::Finished) {
        m_retryCount = 0;
        m_run.commonCompletedQuery();
        return;
    }
    if (state.runStep == SogouStep::Resubmitted) {
        // A listing that arrives clears the count.
        ++m_retryCount;
        state.runStep = SogouStep::Reporting;
    }
    if (state.runStep == SogouStep::PageTurned) {
        if (!m_run.pageTurnAllowed())
            return;
        state.runStep = SogouStep::Reporting;
        return;
    }
    if (RunStep::isStarting(state.runStep)) {
        m_retryCount = 0;
        page.executeScript(sogouTakeLibraryScript());
        page.executeScript(sogouLibraryCheckScript());
        page.executeScript(sogouCityScript(state.currentCity));
    }
    if (state.runStep == SogouStep::LibraryMissing) {
        if (m_libraryInjected) {
            m_run.stopRefused(scriptLibraryRefusal(SourceId::Sogou));
            return;
        }
        m_libraryInjected = true;
        page.executeScript(page.readJqlite());
        state.runStep = RunStep::StartSearch;
    }
    if (state.runStep == SogouStep::CitySubmitted)
        page.executeScript(sogouQueryScript(state.currentCity, state.currentDistrict, state.currentKeyword));
    if (state.runStep == SogouStep::Reporting)
        page.executeScript(sogouReadScript());
}
