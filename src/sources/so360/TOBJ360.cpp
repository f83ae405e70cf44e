#include "sources/so360/TOBJ360.h"

#include "collect/PageHost.h"
#include "collect/RunContext.h"
#include "collect/RunState.h"
#include "sources/PageAnswerScripts.h"
#include "sources/so360/So360Steps.h"
#include "sources/so360/TOBJ360Scripts.h"

void TOBJ360::processDitu360() {
    RunState &state = m_run.state();
    PageHost &page = m_run.page();
    // A step of -1 is left alone: the page is still loading.
    if (state.runStep == RunStep::Loaded || state.runStep == RunStep::StartSearch)
        page.executeScript(so360SearchScript(state.currentCity, state.currentDistrict, state.currentKeyword));
    else if (state.runStep == So360Step::Reporting)
        page.executeScript(so360ReadScript());
    else if (state.runStep == So360Step::PageTurned && m_run.pageTurnAllowed())
        state.runStep = So360Step::Reporting;
    else if (state.runStep == So360Step::Finished)
        m_run.commonCompletedQuery();
}

bool TOBJ360::askAgain() {
    m_run.page().executeScript(askAgainScript());
    m_run.state().runStep = So360Step::Reporting;
    return true;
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
