#include "sources/TOBJTian.h"

#include "collect/RunContext.h"
#include "collect/RunState.h"
#include "collect/RunView.h"
#include "sources/ServiceEndpoints.h"
#include "sources/TiandituPage.h"
#include "util/HttpClient.h"
#include "util/HttpProfile.h"
#include "util/MemoLog.h"

TOBJTian::TOBJTian(RunContext &run)
    : SourceDriver(run) {}

TOBJTian::~TOBJTian() {
    delete m_client.data();
}

void TOBJTian::searchStarting() {
    m_run.state().tianPageIndex = 0;
}

void TOBJTian::processDitu() {
    if (requestInFlight())
        return;
    RunState &state = m_run.state();
    addMemoLog(QString::number(state.dituType) + QStringLiteral("tianPageIndex:") +
               QString::number(state.tianPageIndex));
    if (MyDetectDead(watchdogLimit))
        return;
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
    // A fresh client per page, so that nothing (not even a Referer) carries over.
    auto *client = new HttpClient;
    m_client = client;
    // tiandituQueryUrl has encoded the address already.
    client->getWithRetry(purl, HttpProfile::attempts, [this, client](const QString &body) {
        client->deleteLater();
        m_client.clear();
        if (m_run.state().runActive)
            m_run.guarded([&] { takeInPage(body); });
    });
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
