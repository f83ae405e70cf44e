#include "sources/mapbar/TOBJTuba.h"

#include "collect/PageHost.h"
#include "collect/RunContext.h"
#include "collect/RunState.h"
#include "sources/ServiceEndpoints.h"
#include "sources/mapbar/MapbarSteps.h"
#include "sources/mapbar/TOBJTubaScripts.h"

void TOBJTuba::searchStarting() {
    m_run.state().runStep = RunStep::NavigationPending;
}

void TOBJTuba::processDitu() {
    RunState &state = m_run.state();
    PageHost &page = m_run.page();

    // Every search starts with its own address. The driver does not wait for a
    // load end: an address that differs only in its fragment brings none.
    if (state.runStep == RunStep::NavigationPending) {
        page.navigate(mapbarSearchAddress(ServiceEndpoints::instance().baseUrl(QStringLiteral("mapbar")),
                                          state.currentCity, state.currentDistrict, state.currentKeyword));
        ++state.runStep;
        return;
    }
    // When it fires the step becomes -2 and the next tick navigates.
    m_run.commonDetectDead(watchdogLimit);
    if (RunStep::isStarting(state.runStep)) {
        page.executeScript(mapbarListingScript());
        if (m_run.pageTurnAllowed())
            page.executeScript(mapbarPagingScript());
    }
}
