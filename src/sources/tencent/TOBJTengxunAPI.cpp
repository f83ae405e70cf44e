#include "sources/tencent/TOBJTengxunAPI.h"

#include "collect/RunContext.h"
#include "collect/RunState.h"
#include "sources/ServiceEndpoints.h"
#include "sources/ServiceRefusals.h"
#include "sources/tencent/TencentFetchRecipe.h"
#include "sources/tencent/TencentPage.h"
#include "sources/tencent/TencentRefusals.h"
#include "sources/tencent/TencentSteps.h"
#include "util/MemoLog.h"
#include "util/TextHelpers.h"

#include <algorithm>
#include <utility>

TOBJTengxunAPI::TOBJTengxunAPI(RunContext &run)
    : SourceDriver(run)
    , m_keys(run, SourceId::Tencent)
    , m_workers(run) {
    FetchRecipe recipe = tencentFetchRecipe();
    recipe.pageRead = [this](const FetchTask &task, const FetchedPage &page) {
        return pageRead(task, page);
    };
    recipe.pageTakenIn = [this](const FetchTask &task) {
        m_inFlight.remove(task.id);
    };
    m_workers.setRecipe(std::move(recipe));
}

void TOBJTengxunAPI::runStarting() {
    m_keys.start();
    m_total = 0;
    m_answered = false;
    m_inFlight.clear();
    m_askAgain.clear();
    m_pause.reset();
    ++m_search;
}

void TOBJTengxunAPI::stop() {
    m_keys.record();
    m_workers.abortAll();
    m_inFlight.clear();
    m_askAgain.clear();
}

void TOBJTengxunAPI::tick() {
    m_keys.refresh();
    if (!m_askAgain.isEmpty()) {
        // A refused page goes before anything new, once its pause is over. The
        // pause is no stall: the watchdog waits with it.
        if (m_pause.active())
            return;
        Request request = m_askAgain.takeFirst();
        request.key = m_keys.current();
        m_run.state().sameContentCount = 0;
        startRequest(request);
        return;
    }
    if (!m_keys.hasUsable()) {
        m_keys.stopWithoutKeys();
        return;
    }
    const RunState &state = m_run.state();
    processDituTengxun(state.currentCity, state.currentKeyword, m_keys.current());
}

void TOBJTengxunAPI::processDituTengxun(const QString &city, const QString &keyword, const QString &key) {
    RunState &state = m_run.state();
    // A page on its way, or being taken in, is no stall: the request's own
    // time limits bound it, and its listings must not be cut off.
    if (searchHasOpenRequests())
        state.sameContentCount = 0;
    // When the watchdog has just moved on, the pair to ask for is the new one,
    // not the one this tick was called with.
    const bool movedOn = m_run.commonDetectDead(watchdogLimit);
    const QString pairCity = movedOn ? state.currentCity : city;
    const QString pairKeyword = movedOn ? state.currentKeyword : keyword;
    if (state.runStep <= RunStep::StartSearch) {
        state.runStep = TencentStep::Paging;
        m_pageIndex = 1;
        // Every page of a search asks the same region: a district's search is
        // paged within the district, a city's within the city.
        m_region = pairCity + state.currentDistrict;
        startRequest({m_search, m_pageIndex, m_region, pairKeyword, pairCity, pairKeyword, key});
    }
    if (state.runStep != TencentStep::Paging)
        return;
    const int total = m_total;
    if (m_answered && total <= 0) {
        // The service said it has nothing for the query.
        completeSearch();
    } else if (total > 0 && total <= pageSize) {
        completeSearch();
    } else if (total > pageSize) {
        trigerThread(pairCity, pairKeyword, key);
    }
}

void TOBJTengxunAPI::trigerThread(const QString &city, const QString &keyword, const QString &key) {
    const int pages = (m_total - 1) / pageSize + 1;
    if (m_pageIndex < pages && m_pageIndex < maxPages) {
        ++m_pageIndex;
        startRequest({m_search, m_pageIndex, m_region, keyword, city, keyword, key});
        return;
    }
    // The service serves 200 results of a search at most: a larger total is
    // named as cut (once, however often this tick comes), not taken for the whole.
    if (pages > maxPages)
        m_run.searchReachedLimit();
    completeSearch();
}

void TOBJTengxunAPI::completeSearch() {
    // Every page asked for has to answer first: a run that ended now would cut
    // the last pages off.
    if (searchHasOpenRequests())
        return;
    m_total = -1;
    m_keys.record();
    m_run.commonCompletedQuery();
}

bool TOBJTengxunAPI::searchHasOpenRequests() const {
    const auto ofThisSearch = [this](const Request &request) {
        return request.search == m_search;
    };
    return std::any_of(m_inFlight.cbegin(), m_inFlight.cend(), ofThisSearch) ||
           std::any_of(m_askAgain.cbegin(), m_askAgain.cend(), ofThisSearch);
}

QString TOBJTengxunAPI::buildTengxunSearchUrl(const QString &region, const QString &keyword,
                                              const QString &key, int pageIndex) {
    return tencentSearchUrl(ServiceEndpoints::instance().baseUrl(QStringLiteral("tencent")), region, keyword,
                            key, pageIndex);
}

void TOBJTengxunAPI::startRequest(Request request) {
    const QString url =
        buildTengxunSearchUrl(request.region, request.queryKeyword, request.key, request.page);
    addMemoLog(QStringLiteral("tengxun page ") + QString::number(request.page) + QLatin1Char(' ') +
               maskTencentKey(url));
    m_keys.countRequest(request.key);
    const int id = ++m_lastRequestId;
    m_inFlight.insert(id, request);
    m_workers.start({url, id, request.city, request.keyword});
}

bool TOBJTengxunAPI::pageRead(const FetchTask &task, const FetchedPage &page) {
    // A request of an earlier run, or one the stop has abandoned.
    const auto found = m_inFlight.constFind(task.id);
    if (found == m_inFlight.cend())
        return false;
    const Request request = *found;
    // Refusals state the allowance too: a used-up key shows as one.
    if (page.allowance)
        m_keys.stated(request.key, *page.allowance);
    std::optional<Refusal> refusal;
    if (page.refusalCode != 0)
        refusal = tencentRefusal(page.refusalCode, page.refusalMessage);
    else if (!page.unreachable.isEmpty())
        refusal = tencentHttpRefusal(page.httpStatus)
                      .value_or(unreachableRefusal(SourceId::Tencent, page.unreachable));
    else if (!page.unreadable.isEmpty())
        refusal = unreadableRefusal(SourceId::Tencent, page.unreadable);
    if (refusal) {
        m_inFlight.erase(found);
        refused(request, *refusal);
        return false;
    }
    m_pause.succeeded();
    // Only the first answer of the current search that carries a total sets it.
    if (request.search == m_search && page.total && m_total <= 0) {
        m_total = *page.total;
        m_answered = true;
    }
    // The request stays open until its listings are all taken in (pageTakenIn).
    return true;
}

void TOBJTengxunAPI::refused(Request request, const Refusal &refusal) {
    addMemoLog(QStringLiteral("tengxun refused page ") + QString::number(request.page) +
               QStringLiteral(": ") + refusalMessage(refusal));
    // The same page again: after a pause, or with the next key.
    if (m_keys.refused(request.key, refusal) ||
        (waitingMayMend(refusal.kind) && pauseAfterRefusal(m_pause, m_run, refusal))) {
        m_askAgain.append(request);
        return;
    }
    m_keys.record();
    m_run.stopRefused(refusal);
}
