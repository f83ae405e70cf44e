#include "sources/tianditu/TOBJTian.h"

#include "collect/RunContext.h"
#include "collect/RunState.h"
#include "sources/ServiceEndpoints.h"
#include "sources/ServiceRefusals.h"
#include "sources/tianditu/TiandituPage.h"
#include "sources/tianditu/TiandituRefusals.h"
#include "sources/tianditu/TiandituSearch.h"
#include "util/HttpClient.h"
#include "util/MemoLog.h"

TOBJTian::TOBJTian(RunContext &run)
    : SourceDriver(run)
    , m_request(run) {}

void TOBJTian::runStarting() {
    m_pause.reset();
    searchStarting();
}

void TOBJTian::searchStarting() {
    m_pageIndex = 0;
}

void TOBJTian::processDitu() {
    // A pause after "too frequent" is no stall: the watchdog waits with it.
    if (requestInFlight() || m_pause.active())
        return;
    RunState &state = m_run.state();
    addMemoLog(QString::number(state.dituType) + QStringLiteral("tianPageIndex:") +
               QString::number(m_pageIndex));
    if (m_pageIndex >= maxPagesWithoutKey) {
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
                                    searchText, m_pageIndex * pageSize, pageSize));
    // A page that brings nothing counts as a page too.
    ++m_pageIndex;
}

void TOBJTian::bd_processData(const QString &purl) {
    const int page = m_pageIndex;
    // tiandituQueryUrl has encoded the address already.
    m_request.send(purl, [this, page](const HttpResponse &response) { takeInResponse(page, response); });
}

void TOBJTian::takeInResponse(int page, const HttpResponse &response) {
    const TiandituPoiPage answer = response.ok ? readTiandituPoiPage(response.body) : TiandituPoiPage();
    // Past where the service pages to: the search has given what it gives,
    // and it is named as one that may hold more.
    if (response.ok && answer.infocode == tiandituOutOfRangeInfocode) {
        addMemoLog(QStringLiteral("tianditu: out of range at page ") + QString::number(page));
        m_pause.succeeded();
        m_run.searchReachedLimit();
        m_run.commonCompletedQuery();
        return;
    }
    std::optional<Refusal> refusal = tiandituRefusal(response.status, response.body, false);
    if (!refusal && response.tooLarge)
        refusal = unreadableRefusal(SourceId::Tianditu, response.error);
    // No answer, or a server error that the retry did not mend.
    if (!refusal && !response.ok)
        refusal = unreachableRefusal(SourceId::Tianditu, response.error);
    if (!refusal && !answer.unreadable.isEmpty())
        refusal = unreadableRefusal(SourceId::Tianditu, answer.unreadable);
    if (!refusal) {
        m_pause.succeeded();
        takeInPage(answer.pois);
        // A page short of a full one is the last: the service has no more.
        // A full page is followed by the next, whether or not its listings
        // were new, so that a search stored in part before goes on to the rest.
        if (answer.pois.size() < pageSize)
            m_run.commonCompletedQuery();
        return;
    }
    addMemoLog(QStringLiteral("tianditu refused page ") + QString::number(page) + QStringLiteral(": ") +
               refusalMessage(*refusal));
    if (waitingMayMend(refusal->kind) && pauseAfterRefusal(m_pause, m_run, *refusal)) {
        // The same page once the pause is over.
        m_pageIndex = page;
        return;
    }
    m_run.stopRefused(*refusal);
}

void TOBJTian::takeInPage(const QList<TiandituPoi> &pois) {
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
