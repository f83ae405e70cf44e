#include "sources/TOBJTuba.h"

#include "collect/PageHost.h"
#include "collect/RunController.h"
#include "sources/ServiceEndpoints.h"
#include "sources/TOBJTubaScripts.h"

namespace {
constexpr int stallLimit = 5;
constexpr int stepNavigate = -2;
} // namespace

void TOBJTuba::processDitu() {
    RunState &state = m_run.state();
    PageHost &page = m_run.page();

    // Every search starts with its own address. The driver does not wait for a
    // load end: an address that differs only in its fragment brings none.
    if (state.runStep == stepNavigate) {
        page.navigate(mapbarSearchAddress(ServiceEndpoints::instance().baseUrl(QStringLiteral("mapbar")),
                                          state.currentCity, state.currentDistrict, state.currentKeyword));
        ++state.runStep;
        return;
    }
    // When it fires the step becomes -2 and the next tick navigates.
    m_run.commonDetectDead(stallLimit);
    if (state.runStep >= -1 && state.runStep <= 1) {
        page.executeScript(mapbarListingScript());
        page.executeScript(mapbarPagingScript());
    }
}
