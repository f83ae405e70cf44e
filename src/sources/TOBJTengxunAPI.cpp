#include "sources/TOBJTengxunAPI.h"

#include "collect/RunContext.h"
#include "collect/RunState.h"
#include "collect/RunView.h"
#include "sources/FetchRecipes.h"
#include "sources/ServiceEndpoints.h"
#include "sources/SourceSteps.h"
#include "sources/TencentPage.h"
#include "util/MemoLog.h"
#include "util/TextHelpers.h"

TOBJTengxunAPI::TOBJTengxunAPI(RunContext &run)
    : SourceDriver(run)
    , m_workers(run) {
    m_workers.setRecipe(tencentFetchRecipe(m_workers.handOff(), &run.state().tengxunTotal));
}

void TOBJTengxunAPI::tick() {
    const RunState &state = m_run.state();
    processDituTengxun(state.currentCity, state.currentKeyword, trimBlanks(m_run.view().tencentKey()));
}

void TOBJTengxunAPI::processDituTengxun(const QString &city, const QString &keyword, const QString &key) {
    RunState &state = m_run.state();
    // When the watchdog has just moved on, the pair to ask for is the new one,
    // not the one this tick was called with.
    const bool movedOn = m_run.commonDetectDead(watchdogLimit);
    const QString pairCity = movedOn ? state.currentCity : city;
    const QString pairKeyword = movedOn ? state.currentKeyword : keyword;
    if (state.runStep <= RunStep::StartSearch) {
        state.runStep = TencentStep::Paging;
        m_pageIndex = 1;
        startWorker(buildTengxunSearchUrl(pairCity, pairKeyword, key, m_pageIndex));
    }
    if (state.runStep != TencentStep::Paging)
        return;
    const int total = state.tengxunTotal;
    if (total > 0 && total <= pageSize) {
        state.tengxunTotal = -1;
        m_run.commonCompletedQuery();
    } else if (total > pageSize) {
        trigerThread(pairCity, pairKeyword, key);
    }
}

void TOBJTengxunAPI::trigerThread(const QString &city, const QString &keyword, const QString &key) {
    RunState &state = m_run.state();
    const int pages = (state.tengxunTotal - 1) / pageSize + 1;
    if (m_pageIndex < pages && m_pageIndex < maxPages) {
        ++m_pageIndex;
        // Later pages ask with a blank after the keyword and the district after the city.
        startWorker(buildTengxunSearchUrl(city + state.currentDistrict, keyword + QLatin1Char(' '), key,
                                          m_pageIndex));
    } else {
        state.tengxunTotal = -1;
        m_run.commonCompletedQuery();
    }
}

QString TOBJTengxunAPI::buildTengxunSearchUrl(const QString &region, const QString &keyword,
                                              const QString &key, int pageIndex) {
    return tencentSearchUrl(ServiceEndpoints::instance().baseUrl(QStringLiteral("tencent")), region, keyword,
                            key, pageIndex);
}

void TOBJTengxunAPI::startWorker(const QString &url) {
    addMemoLog(QStringLiteral("tengxun page ") + QString::number(m_pageIndex) + QLatin1Char(' ') +
               maskTencentKey(url));
    m_workers.start(url);
}
