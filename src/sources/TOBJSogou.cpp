#include "sources/TOBJSogou.h"

#include "collect/PageHost.h"
#include "collect/RunController.h"
#include "sources/TOBJSogouScripts.h"

namespace {
constexpr int stallLimit = 5;
constexpr int maxRecoveries = 3;

// Steps of this source besides the shared ones.
constexpr int stepReporting = 3;
constexpr int stepPaging = 4;
constexpr int stepResubmitted = 5;
constexpr int stepFinished = 9;
constexpr int stepNeedsLibrary = 20;
constexpr int stepCitySubmitted = 21;
} // namespace

void TOBJSogou::processDituSogou() {
    RunState &state = m_run.state();
    PageHost &page = m_run.page();

    // The watchdog only reports a stall here; the page decides whether it is
    // still loading (resubmit) or done.
    if (m_run.commonDetectDead(stallLimit)) {
        page.executeScript(sogouRecoveryScript());
        return;
    }
    if (state.runStep == stepFinished) {
        state.sogouRetryCount = 0;
        m_run.commonCompletedQuery();
        return;
    }
    if (state.runStep == stepResubmitted) {
        // Intake clears the count whenever a listing arrives, so only recoveries
        // that bring nothing add up to the limit.
        ++state.sogouRetryCount;
        state.sameContentCount = 0;
        if (state.sogouRetryCount >= maxRecoveries) {
            state.sogouRetryCount = 0;
            m_run.commonCompletedQuery();
            return;
        }
        state.runStep = stepReporting;
    }
    if (state.runStep >= -1 && state.runStep <= 1) {
        state.sogouRetryCount = 0;
        page.executeScript(sogouTakeLibraryScript());
        page.executeScript(sogouLibraryCheckScript());
        page.executeScript(sogouCityScript(state.currentCity));
    }
    if (state.runStep == stepNeedsLibrary) {
        page.executeScript(page.readJqlite());
        state.runStep = 1;
    }
    if (state.runStep == stepCitySubmitted)
        page.executeScript(sogouQueryScript(state.currentCity, state.currentDistrict, state.currentKeyword));
    if (state.runStep == stepReporting)
        page.executeScript(sogouListingScript());
    if (state.runStep == stepPaging)
        page.executeScript(sogouPagingScript());
}
