#include "sources/TOBJ360.h"

#include "collect/PageHost.h"
#include "collect/RunController.h"
#include "sources/TOBJ360Scripts.h"

namespace {
constexpr int stallLimit = 4;
constexpr int stepReporting = 3;
} // namespace

void TOBJ360::processDitu360() {
    RunState &state = m_run.state();
    PageHost &page = m_run.page();
    // When it fires it has already moved on to the next search, which this tick
    // then types.
    m_run.commonDetectDead(stallLimit);
    // A step of -1 is left alone: the page is still loading.
    if (state.runStep == 0 || state.runStep == 1)
        page.executeScript(so360SearchScript(state.currentCity, state.currentDistrict, state.currentKeyword));
    if (state.runStep == stepReporting) {
        page.executeScript(so360ListingScript());
        page.executeScript(so360PagingScript());
    }
}
