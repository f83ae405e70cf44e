#include "sources/mapbar/TOBJTuba.h"

#include "collect/PageHost.h"
#include "collect/RunContext.h"
#include "collect/RunState.h"
#include "sources/ServiceEndpoints.h"
#include "sources/mapbar/MapbarSteps.h"
#include "sources/mapbar/TOBJTubaScripts.h"

void TOBJTuba::searchStarting() {
    m_run.state().runStep = RunStep::NavigationPending;
    m_askShownPage = m_pageShown;
}

bool TOBJTuba::askAgain() {
    m_run.page().executeScript(QStringLiteral("location.reload();"));
    m_run.state().runStep = RunStep::Loading;
    return true;
}

void TOBJTuba::processDitu() {
    RunState &state = m_run.state();
    PageHost &page = m_run.page();

    if (state.runStep == RunStep::NavigationPending) {
        const QString address =
            mapbarSearchAddress(ServiceEndpoints::instance().baseUrl(QStringLiteral("mapbar")),
                                state.currentCity, state.currentDistrict, state.currentKeyword);
        if (m_askShownPage) {
            // Only the fragment changes: no load follows, the page answers in place.
            page.executeScript(mapbarAskScript(address));
            state.runStep = MapbarStep::Reporting;
        } else {
            // The first search, and any search started again, loads the page
            // afresh and is read after its load end (step 1).
            page.navigate(address);
            state.runStep = RunStep::Loading;
            m_pageShown = true;
        }
        m_askShownPage = false;
        return;
    }
    if (state.runStep == RunStep::StartSearch || state.runStep == MapbarStep::Reporting)
        page.executeScript(mapbarReadScript());
    else if (state.runStep == MapbarStep::PageTurned && m_run.pageTurnAllowed())
        state.runStep = MapbarStep::Reporting;
    else if (state.runStep == MapbarStep::Finished)
        m_run.commonCompletedQuery();
}
