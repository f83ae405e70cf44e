#include "sources/tencent/TOBJTengxunAPI.h"

#include "collect/RunContext.h"
#include "collect/RunState.h"
#include "sources/PacedSend.h"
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
    , m_pacer(documentedPerSecond)
    , m_workers(run) {
    FetchRecipe recipe = tencentFetchRecipe();
    recipe.pageRead = [this](const FetchTask &task, const FetchedPage &page) {
        return pageRead(task, page);
    };
    recipe.pageTakenIn = [this](const FetchTask &task) {
        m_inFlight.remove(task.id);
        // What the page's end allows (the next page, the search's end) goes on at once.
        kick();
    };
    m_workers.setRecipe(std::move(recipe));
    m_sendTimer.setSingleShot(true);
    m_sendTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_sendTimer, &QTimer::timeout, &m_sendTimer, [this] { dispatch(); });
    m_kick.setSingleShot(true);
    QObject::connect(&m_kick, &QTimer::timeout, &m_kick, [this] {
        advance();
        dispatch();
    });
}

void TOBJTengxunAPI::runStarting() {
    m_keys.start();
    m_inFlight.clear();
    m_toSend.clear();
    m_pause.reset();
    m_pacer.reset();
    m_pacer.setCap(m_run.keyRateCap());
    m_tooFrequentInRow = 0;
    resetSearch();
}

void TOBJTengxunAPI::searchStarting() {
    resetSearch();
    // The next search starts at once, not a tick later.
    kick();
}

void TOBJTengxunAPI::resetSearch() {
    ++m_search;
    m_total = 0;
    m_answered = false;
    m_phase = Phase::Paging;
    m_coveredElsewhere = false;
    m_servedPlaces.clear();
    m_probedArea.reset();
    m_probedTotal.reset();
    m_probes = 0;
}

void TOBJTengxunAPI::stop() {
    m_keys.record();
    m_run.keysPaced(m_pacer.uses());
    m_workers.abortAll();
    m_inFlight.clear();
    m_toSend.clear();
    m_sendTimer.stop();
    m_kick.stop();
}

void TOBJTengxunAPI::tick() {
    m_keys.refresh();
    if (!m_keys.hasUsable()) {
        m_keys.stopWithoutKeys();
        return;
    }
    const RunState &state = m_run.state();
    processDituTengxun(state.currentCity, state.currentKeyword, m_keys.current());
}

// The search in progress is read from the run state, and each request takes
// the key that may send soonest: the arguments are the inherited form's.
void TOBJTengxunAPI::processDituTengxun(const QString &, const QString &, const QString &) {
    RunState &state = m_run.state();
    // A page on its way, or being taken in, or waiting for a key, is no stall:
    // the request's own time limits bound it, and its listings must not be cut off.
    if (searchHasOpenRequests())
        state.sameContentCount = 0;
    const int searchBefore = m_search;
    m_run.commonDetectDead(watchdogLimit);
    // The watchdog moved on: what waits for the old search goes nowhere.
    if (m_search != searchBefore)
        dropQueuedOfOtherSearches();
    advance();
    dispatch();
}

void TOBJTengxunAPI::advance() {
    RunState &state = m_run.state();
    // Nothing before the run's first search is taken, nor after its last.
    if (!state.runActive || (state.currentCity.isEmpty() && state.currentDistrict.isEmpty()))
        return;
    if (state.runStep <= RunStep::StartSearch) {
        state.runStep = TencentStep::Paging;
        m_pageIndex = 1;
        // Every page of a search asks the same region: a district's search is
        // paged within the district, a city's within the city; a part of a
        // split search within its rectangle.
        m_region = state.currentCity + state.currentDistrict;
        queuePage(m_pageIndex, state.currentArea, false);
    }
    if (state.runStep != TencentStep::Paging)
        return;
    switch (m_phase) {
    case Phase::Ending:
        completeSearch();
        return;
    case Phase::Probing:
        if (m_probedTotal)
            probeAnswered();
        return;
    case Phase::Paging:
        pageOn();
        return;
    }
}

void TOBJTengxunAPI::dispatch() {
    m_sendTimer.stop();
    while (!m_toSend.isEmpty() && m_run.state().runActive) {
        const std::optional<QString> key = keyForNextRequest(m_pause, m_pacer, m_keys, m_sendTimer);
        if (!key)
            return;
        Request request = m_toSend.takeFirst();
        request.key = *key;
        startRequest(request);
    }
}

void TOBJTengxunAPI::kick() {
    if (!m_kick.isActive())
        m_kick.start(0);
}

void TOBJTengxunAPI::dropQueuedOfOtherSearches() {
    m_toSend.removeIf([this](const Request &request) { return request.search != m_search; });
}

void TOBJTengxunAPI::pageOn() {
    const int total = m_total;
    const std::optional<SearchArea> &area = m_run.state().currentArea;
    if (m_answered && total <= 0) {
        // The service said it has nothing for the query.
        completeSearch();
    } else if (total > 0 && total <= pageSize) {
        completeSearch();
    } else if (total > servedPerSearch && area && m_run.splitsCutSearches() && area->depth < maxSplitDepth) {
        // A part that still counts more than the service serves: its quarters
        // will, or theirs; its first page is in already.
        splitInto(area->quarters());
    } else if (total > pageSize) {
        trigerThread();
    }
}

bool TOBJTengxunAPI::splitsWhenCut() const {
    return m_run.splitsCutSearches() && !m_run.state().currentArea && !m_coveredElsewhere;
}

void TOBJTengxunAPI::splitCutSearch() {
    // What the service served shows where the search lies: the rectangle round
    // those places, a little wider, and wider again until the service counts
    // at least as many places in it as in the whole search.
    const std::optional<SearchArea> around = areaAroundPoints(m_servedPlaces, 0.1, 0.01);
    if (!around) {
        addMemoLog(QStringLiteral("tengxun: no coordinates to split by in ") + m_region);
        m_run.searchReachedLimit();
        completeSearch();
        return;
    }
    probeArea(*around);
}

void TOBJTengxunAPI::probeArea(const SearchArea &area) {
    m_phase = Phase::Probing;
    m_probedArea = area;
    m_probedTotal.reset();
    ++m_probes;
    queuePage(1, area, true);
}

void TOBJTengxunAPI::probeAnswered() {
    const int counted = *m_probedTotal;
    if (counted < m_total && m_probes < maxCoverProbes) {
        probeArea(m_probedArea->scaled(1.5));
        return;
    }
    if (counted < m_total) {
        // Places of the search lie beyond every rectangle tried: what the
        // parts miss may be there, and the user is told so.
        addMemoLog(QStringLiteral("tengxun: widest rectangle counts %1 of %2 in ").arg(counted).arg(m_total) +
                   m_region);
        m_run.searchReachedLimit();
    }
    // A rectangle the service serves whole is one part; a larger one, four.
    splitInto(counted > servedPerSearch ? m_probedArea->quarters() : QList<SearchArea>{*m_probedArea});
}

void TOBJTengxunAPI::splitInto(const QList<SearchArea> &parts) {
    m_run.splitSearchInto(parts);
    m_phase = Phase::Ending;
    completeSearch();
}

void TOBJTengxunAPI::trigerThread() {
    // Once the first page tells the total, every further page is asked for at
    // once; the keys' pace decides when each goes out.
    const int pages = (m_total - 1) / pageSize + 1;
    while (m_pageIndex < pages && m_pageIndex < maxPages) {
        ++m_pageIndex;
        queuePage(m_pageIndex, m_run.state().currentArea, false);
    }
    if (searchHasOpenRequests())
        return;
    // The service serves 200 results of a search at most: a larger total is
    // split by area once every page served is in, or, for a quick sample, named
    // as cut (once, however often this comes); unless the city's districts,
    // searched each, cover it.
    if (pages > maxPages && splitsWhenCut()) {
        splitCutSearch();
        return;
    }
    if (pages > maxPages && !m_coveredElsewhere)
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
           std::any_of(m_toSend.cbegin(), m_toSend.cend(), ofThisSearch);
}

void TOBJTengxunAPI::queuePage(int page, const std::optional<SearchArea> &area, bool probe) {
    const RunState &state = m_run.state();
    m_toSend.append({m_search, page, m_region, area, probe, state.currentCity, state.currentKeyword, {}});
}

QString TOBJTengxunAPI::buildTengxunSearchUrl(const QString &region, const QString &keyword,
                                              const QString &key, int pageIndex) {
    return tencentSearchUrl(ServiceEndpoints::instance().baseUrl(QStringLiteral("tencent")), region, keyword,
                            key, pageIndex);
}

QString TOBJTengxunAPI::buildTengxunAreaSearchUrl(const SearchArea &area, const QString &keyword,
                                                  const QString &key, int pageIndex) {
    return tencentAreaSearchUrl(ServiceEndpoints::instance().baseUrl(QStringLiteral("tencent")), area,
                                keyword, key, pageIndex);
}

void TOBJTengxunAPI::startRequest(Request request) {
    const QString url =
        request.area ? buildTengxunAreaSearchUrl(*request.area, request.keyword, request.key, request.page)
                     : buildTengxunSearchUrl(request.region, request.keyword, request.key, request.page);
    addMemoLog(QStringLiteral("tengxun page ") + QString::number(request.page) + QLatin1Char(' ') +
               maskTencentKey(url));
    m_keys.countRequest(request.key);
    m_pacer.sent(request.key);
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
    if (page.allowance) {
        m_keys.stated(request.key, *page.allowance);
        m_pacer.stated(request.key, double(page.allowance->perSecondLimit));
    }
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
    m_tooFrequentInRow = 0;
    // Keys of one account draw on one allowance: they go at one pace. Only an
    // answer the service counted tells.
    if (page.allowance) {
        if (const std::optional<QString> other =
                m_allowances.answered(request.key, page.allowance->usedToday, page.allowance->dailyLimit)) {
            m_pacer.shareAllowance(*other, request.key);
            m_run.setStatusText(
                1, QStringLiteral("腾讯地图 Key %1 与 %2 属于同一账号、共用一份额度，按一个 Key 的速率请求")
                       .arg(maskedKey(request.key), maskedKey(*other)));
        }
    }
    if (request.search != m_search || !page.total)
        return true;
    if (request.probe) {
        if (m_probedArea == request.area)
            m_probedTotal = *page.total;
        return true;
    }
    for (const FetchedListing &listing : page.listings)
        m_servedPlaces.append({listing.x.toDouble(), listing.y.toDouble()});
    // Only the first answer of the current search that carries a total sets it.
    if (m_total <= 0) {
        m_total = *page.total;
        m_answered = true;
        if (!m_run.state().currentArea) {
            // A city's own search besides its districts' counts the same places again.
            m_coveredElsewhere = m_run.searchCoveredByDistricts();
            if (!m_coveredElsewhere)
                m_run.serviceReported(m_total);
        }
    }
    // The request stays open until its listings are all taken in (pageTakenIn).
    return true;
}

void TOBJTengxunAPI::refused(Request request, const Refusal &refusal) {
    addMemoLog(QStringLiteral("tengxun refused page ") + QString::number(request.page) +
               QStringLiteral(": ") + refusalMessage(refusal));
    // Too frequent for this key: it goes at half its pace for a while, the
    // others keep theirs, and the page goes out again first.
    if (refusal.kind == RefusalKind::TooFrequent &&
        ++m_tooFrequentInRow <= m_run.state().pausesAllowedInRow) {
        m_keys.refused(request.key, refusal); // counted with the key's day, never passed over
        m_pacer.tooFrequent(request.key);
        m_run.searchProgressed();
        m_run.setStatusText(1, serviceName(SourceId::Tencent) + QLatin1Char(' ') + refusal.reason +
                                   QStringLiteral("，该 Key 放慢一半"));
        m_toSend.prepend(request);
        kick();
        return;
    }
    // The same page again: after a pause, or with the next key.
    if (m_keys.refused(request.key, refusal) ||
        (waitingMayMend(refusal.kind) && pauseAfterRefusal(m_pause, m_run, refusal))) {
        m_toSend.prepend(request);
        kick();
        return;
    }
    m_keys.record();
    m_run.stopRefused(refusal);
}
