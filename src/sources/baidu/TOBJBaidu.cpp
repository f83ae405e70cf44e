#include "sources/baidu/TOBJBaidu.h"

#include "collect/CapturedRequestList.h"
#include "collect/PageHost.h"
#include "collect/RunContext.h"
#include "collect/RunState.h"
#include "sources/ServiceRefusals.h"
#include "sources/baidu/BaiduFetchRecipe.h"
#include "sources/baidu/BaiduPaging.h"
#include "sources/baidu/BaiduScripts.h"
#include "sources/baidu/BaiduSteps.h"
#include "util/MemoLog.h"

TOBJBaidu::TOBJBaidu(RunContext &run)
    : TOBJBaidu(run, CapturedRequestList::shared()) {}

TOBJBaidu::TOBJBaidu(RunContext &run, CapturedRequestList &captured)
    : SourceDriver(run)
    , m_captured(captured)
    , m_workers(run) {
    m_workers.setRecipe(baiduFetchRecipe());
}

void TOBJBaidu::searchStarting() {
    m_captured.clearEarly();
}

void TOBJBaidu::processDituBaidu() {
    RunState &state = m_run.state();
    PageHost &page = m_run.page();
    addMemoLog(QStringLiteral("baidu step:") + QString::number(state.runStep), 2);
    // A page that is loading is a new document, without the library we gave the last one.
    if (state.runStep < RunStep::StartSearch)
        m_libraryInjected = false;
    // The watchdog is the only way a pair of this source ends.
    m_run.commonDetectDead(watchdogLimit);

    if (state.runStep == RunStep::Loaded || state.runStep == RunStep::StartSearch) {
        // Sent again every tick until the page reports the search as sent; only
        // the request of the latest click counts.
        m_captured.clearEarly();
        page.executeScript(baiduAliasScript());
        page.executeScript(baiduLibraryCheckScript());
        page.executeScript(baiduSearchScript(state.currentCity + QLatin1Char(' ') + state.currentDistrict +
                                             QLatin1Char(' ') + state.currentKeyword + QLatin1Char(' ')));
    }
    if (state.runStep == BaiduStep::LibraryMissing) {
        if (m_libraryInjected) {
            m_run.stopRefused(scriptLibraryRefusal(SourceId::Baidu));
            return;
        }
        m_libraryInjected = true;
        page.executeScript(page.readJqlite());
        state.runStep = RunStep::StartSearch;
    }
    // The search's first request may have come before the page said it was sent.
    if (state.runStep == BaiduStep::SearchSent)
        m_captured.promoteEarly();
    if (state.runStep >= BaiduStep::SearchSent && state.runStep != BaiduStep::Paging &&
        !m_captured.isEmpty()) {
        state.sameContentCount = 0;
        startCapturedWorkers();
        return;
    }
    // Before the first capture of the process there is no list yet: one click,
    // then wait for the capture.
    if (state.runStep == BaiduStep::NextPageClicked && m_captured.exists() && m_captured.isEmpty())
        state.runStep = BaiduStep::SearchSent;
    if (state.runStep == BaiduStep::SearchSent && m_run.pageTurnAllowed()) {
        addMemoLog(QStringLiteral("click next page"), 2);
        state.runStep = BaiduStep::NextPageClicked;
        page.executeScript(baiduNextPageScript());
    }
}

void TOBJBaidu::startCapturedWorkers() {
    bool firstPageStarted = false;
    bool pagingStarted = false;
    for (const QString &url : m_captured.takeAll()) {
        if (!firstPageStarted && isBaiduFirstPageRequest(url)) {
            firstPageStarted = true;
            startWorker(url);
        } else if (!pagingStarted && isBaiduPagingRequest(url)) {
            pagingStarted = true;
            m_run.state().runStep = BaiduStep::Paging;
            startWorker(url);
        }
    }
}

void TOBJBaidu::startWorker(const QString &url) {
    addMemoLog(QStringLiteral("baidu worker ") + url, 2);
    m_workers.start({.url = url});
}
