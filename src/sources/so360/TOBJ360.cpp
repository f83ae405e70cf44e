#include "sources/so360/TOBJ360.h"

#include "collect/PageHost.h"
#include "collect/RunContext.h"
#include "collect/RunState.h"
#include "sources/so360/So360Steps.h"
#include "sources/so360/TOBJ360Scripts.h"

void TOBJ360::processDitu360() {
    RunState &state = m_run.state();
    PageHost &page = m_run.page();
    // When it fires it has already moved on to the next search, which this tick
    // then types.
    m_run.commonDetectDead(watchdogLimit);
    // A step of -1 is left alone: the page is still loading.
    if (state.runStep == RunStep::Loaded || state.runStep == RunStep::StartSearch)
        page.executeScript(so360SearchScript(state.currentCity, state.currentDistrict, state.currentKeyword));
    if (state.runStep == So360Step::Reporting) {
        page.executeScript(so360ListingScript());
        if (m_run.pageTurnAllowed())
            page.executeScript(so360PagingScript());
    }
}

namespace {
void removeFirst(QString &text, const QString &what) {
    const qsizetype at = text.indexOf(what);
    if (at >= 0)
        text.remove(at, what.size());
}
} // namespace

void TOBJ360::tidyListing(QString &title, QString &address) const {
    removeFirst(title, QStringLiteral("- 详情>>"));
    removeFirst(title, QStringLiteral("详情"));
    removeFirst(address, QStringLiteral("地址："));
}
