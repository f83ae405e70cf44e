#include "sources/TOBJTian.h"

#include "collect/RunContext.h"
#include "collect/RunState.h"
#include "collect/RunView.h"
#include "sources/ServiceEndpoints.h"
#include "sources/ServiceRefusals.h"
#include "sources/TiandituPage.h"
#include "util/HttpClient.h"
#include "util/HttpProfile.h"
#include "util/MemoLog.h"

TOBJTian::TOBJTian(RunContext &run)
    : SourceDriver(run) {}

TOBJTian::~TOBJTian() {
    delete m_client.data();
}

void TOBJTian::runStarting() {
    m_pause.reset();
    m_keys = KeyPool();
    m_unrecorded.clear();
    const QStringList keys = parseKeyList(m_run.view().tiandituKeys());
    m_withKeys = !keys.isEmpty();
    // Keys refused earlier today stay passed over; the database remembers them.
    for (const QString &key : keys) {
        if (m_run.keyUseToday(key).refusedForDay)
            m_keys.markRefused(key);
    }
    searchStarting();
}

void TOBJTian::searchStarting() {
    m_run.state().tianPageIndex = 0;
    m_searchPrepared = false;
    m_areas.clear();
    m_searchedAreas.clear();
    m_reachedLimit = false;
}

void TOBJTian::tick() {
    if (m_withKeys)
        searchWithKeys();
    else
        processDitu();
}

void TOBJTian::stop() {
    cancelRequest();
    recordKeyUse();
}

void TOBJTian::processDitu() {
    // A pause after "too frequent" is no stall: the watchdog waits with it.
    if (requestInFlight() || m_pause.active())
        return;
    RunState &state = m_run.state();
    addMemoLog(QString::number(state.dituType) + QStringLiteral("tianPageIndex:") +
               QString::number(state.tianPageIndex));
    // A refused page added nothing, yet it is no page without listings: the
    // watchdog leaves it out.
    if (m_skipWatchdogCheck)
        m_skipWatchdogCheck = false;
    else if (MyDetectDead(watchdogLimit))
        return;
    if (state.tianPageIndex >= maxPagesWithoutKey) {
        addMemoLog(QStringLiteral("tianditu: page limit reached"));
        state.sameContentCount = 0;
        m_run.searchReachedLimit();
        m_run.commonCompletedQuery();
        return;
    }
    // The district is always empty for this source: city, two blanks, keyword, blank.
    const QString searchText = state.currentCity + QLatin1Char(' ') + state.currentDistrict +
                               QLatin1Char(' ') + state.currentKeyword + QLatin1Char(' ');
    bd_processData(tiandituQueryUrl(ServiceEndpoints::instance().baseUrl(QStringLiteral("tianditu")),
                                    searchText, state.tianPageIndex * pageSize, pageSize));
    // A page that brings nothing counts as a page too.
    ++state.tianPageIndex;
}

void TOBJTian::bd_processData(const QString &purl) {
    cancelRequest();
    const int page = m_run.state().tianPageIndex;
    // tiandituQueryUrl has encoded the address already.
    sendRequest(purl, [this, page](const HttpResponse &response) { takeInResponse(page, response); });
}

void TOBJTian::sendRequest(const QString &url, const std::function<void(const HttpResponse &)> &takeIn) {
    // A fresh client per page, so that nothing (not even a Referer) carries over.
    auto *client = new HttpClient;
    m_client = client;
    client->getResponseWithRetry(url, HttpProfile::attempts,
                                 [this, client, takeIn](const HttpResponse &response) {
                                     client->deleteLater();
                                     m_client.clear();
                                     // An answer that arrives after the stop must not reach intake.
                                     if (m_run.state().runActive)
                                         m_run.guarded([&] { takeIn(response); });
                                 });
}

void TOBJTian::takeInResponse(int page, const HttpResponse &response) {
    std::optional<Refusal> refusal = tiandituRefusal(response.status, response.body);
    // No answer, or a server error that the retry did not mend.
    if (!refusal && !response.ok)
        refusal = unreachableRefusal(SourceId::Tianditu, response.error);
    if (!refusal) {
        m_pause.succeeded();
        takeInPage(response.body);
        return;
    }
    addMemoLog(QStringLiteral("tianditu refused page ") + QString::number(page) + QStringLiteral(": ") +
               refusalMessage(*refusal));
    const bool waitAndRetry =
        refusal->kind == RefusalKind::TooFrequent || refusal->kind == RefusalKind::Unreachable;
    if (waitAndRetry && m_pause.begin(m_run.state().pausesAllowedInRow)) {
        // The same page once the pause is over; the refused page does not count
        // as a page without listings.
        m_run.state().tianPageIndex = page;
        m_skipWatchdogCheck = true;
        m_run.view().setStatusText(1, pauseText(*refusal, m_pause));
        return;
    }
    m_run.stopRefused(*refusal);
}

void TOBJTian::takeInPage(const QString &body) {
    const QList<TiandituPoi> pois = parseTiandituPois(body);
    if (pois.isEmpty())
        return;
    addMemoLog(QStringLiteral("pois count ") + QString::number(pois.size()));
    const RunState &state = m_run.state();
    const QString industry = state.currentKeyword + QLatin1Char(' ');
    for (const TiandituPoi &poi : pois) {
        m_run.addRowToTable(poi.name, poi.phone, poi.address, state.currentCity, industry, poi.longitude,
                            poi.latitude, QString());
    }
}

bool TOBJTian::MyDetectDead(int dcLimit) {
    RunState &state = m_run.state();
    const QString countText = m_run.view().counterText();
    if (countText == state.lastResultCountText)
        ++state.sameContentCount;
    else
        state.sameContentCount = 0;
    state.lastResultCountText = countText;
    if (state.sameContentCount <= dcLimit)
        return false;
    addMemoLog(QStringLiteral("find it dead step=") + QString::number(state.runStep));
    state.sameContentCount = 0;
    m_run.commonCompletedQuery();
    return true;
}

void TOBJTian::cancelRequest() {
    if (HttpClient *client = m_client.data()) {
        m_client.clear();
        // Cancelled requests never call back; the client goes once control is back in the loop.
        client->abortAll();
        client->deleteLater();
    }
}
