#include "sources/tianditu/TOBJTianKeyed.h"

#include "collect/InputParsing.h"
#include "collect/RunContext.h"
#include "collect/RunState.h"
#include "places/DivisionCodes.h"
#include "sources/ServiceEndpoints.h"
#include "sources/ServiceRefusals.h"
#include "sources/tianditu/TiandituRefusals.h"
#include "sources/tianditu/TiandituSearch.h"
#include "util/HttpClient.h"
#include "util/MemoLog.h"

TOBJTianKeyed::TOBJTianKeyed(RunContext &run)
    : SourceDriver(run)
    , m_request(run)
    , m_keys(run, SourceId::Tianditu) {}

void TOBJTianKeyed::runStarting() {
    m_pause.reset();
    m_keys.start();
    searchStarting();
}

void TOBJTianKeyed::searchStarting() {
    m_searchPrepared = false;
    m_areas.clear();
    m_searchedAreas.clear();
    m_reachedLimit = false;
}

void TOBJTianKeyed::stop() {
    m_request.cancel();
    m_keys.record();
}

void TOBJTianKeyed::searchWithKeys() {
    if (requestInFlight() || m_pause.active())
        return;
    // Keys edited during the run count from the next request.
    m_keys.refresh();
    if (!m_keys.hasUsable()) {
        m_keys.stopWithoutKeys();
        return;
    }
    if (!m_searchPrepared && !prepareSearch()) {
        finishSearch();
        return;
    }
    if (m_areas.isEmpty()) {
        finishSearch();
        return;
    }
    sendSearchRequest(m_keys.current());
}

bool TOBJTianKeyed::prepareSearch() {
    m_searchPrepared = true;
    const RunState &state = m_run.state();
    const QString code = divisionCodeOf(state.currentCity, cityShortName(state.currentCity),
                                        state.currentDistrict, m_run.divisionLines());
    if (code.isEmpty()) {
        // The service takes an area only by code: a place the list does not
        // know cannot be searched, and the user is told so.
        const QString place = (state.currentCity + QLatin1Char(' ') + state.currentDistrict).trimmed();
        m_run.setStatusText(1, QStringLiteral("天地图：行政区划表中没有“%1”，已跳过").arg(place));
        addMemoLog(QStringLiteral("tianditu: no division code for ") + place);
        return false;
    }
    m_areas = {AreaSearch{tiandituAreaCode(code), 0}};
    m_searchedAreas = {m_areas.first().code};
    return true;
}

void TOBJTianKeyed::sendSearchRequest(const QString &key) {
    const AreaSearch &area = m_areas.first();
    const int start = area.page * tiandituMaxCount;
    const QString url =
        tiandituSearchUrl(ServiceEndpoints::instance().baseUrl(QStringLiteral("tiandituApi")),
                          m_run.state().currentKeyword, area.code, start, tiandituMaxCount, key);
    m_keys.countRequest(key);
    m_request.send(url, [this, key](const HttpResponse &response) { takeInSearchAnswer(key, response); });
}

void TOBJTianKeyed::takeInSearchAnswer(const QString &key, const HttpResponse &response) {
    if (m_areas.isEmpty())
        return;
    takeInAreaAnswer(key, response);
    // The search ends with its last area's answer, not a tick later.
    if (m_areas.isEmpty() && m_run.state().runActive && !m_pause.active())
        finishSearch();
}

void TOBJTianKeyed::takeInAreaAnswer(const QString &key, const HttpResponse &response) {
    const TiandituAnswer answer = parseTiandituAnswer(response.body);
    AreaSearch &area = m_areas.first();
    // Past where the service pages to: this area has given what it gives.
    if (response.ok && answer.infocode == tiandituOutOfRangeInfocode) {
        m_reachedLimit = true;
        m_areas.removeFirst();
        return;
    }
    std::optional<Refusal> refusal = tiandituRefusal(response.status, response.body);
    if (!refusal && response.tooLarge)
        refusal = unreadableRefusal(SourceId::Tianditu, response.error);
    if (!refusal && !response.ok)
        refusal = unreachableRefusal(SourceId::Tianditu, response.error);
    // A cut-off answer is no answer: its page is asked for again, not skipped.
    if (!refusal && !answer.valid)
        refusal = unreadableRefusal(SourceId::Tianditu, QStringLiteral("答复不完整"));
    if (refusal) {
        addMemoLog(QStringLiteral("tianditu refused ") + area.code + QStringLiteral(" page ") +
                   QString::number(area.page) + QStringLiteral(": ") + refusalMessage(*refusal));
        // The same page again: after a pause, or with the next key.
        if (m_keys.refused(key, *refusal) ||
            (waitingMayMend(refusal->kind) && pauseAfterRefusal(m_pause, m_run, *refusal)))
            return;
        m_keys.record();
        m_run.stopRefused(*refusal);
        return;
    }
    m_pause.succeeded();

    const int start = area.page * tiandituMaxCount;
    switch (answer.resultType) {
    case TiandituAnswer::Statistics: {
        // A broad keyword over a large area: the areas that have results are
        // searched one by one instead.
        addMemoLog(QStringLiteral("tianditu statistics for ") + area.code + QStringLiteral(": ") +
                   QString::number(answer.areas.size()) + QStringLiteral(" areas"));
        const QString outer = area.code;
        m_areas.removeFirst();
        for (const TiandituArea &found : answer.areas) {
            if (!tiandituAreaWithin(found.code, outer)) {
                addMemoLog(QStringLiteral("tianditu statistics area outside ") + outer +
                           QStringLiteral(" passed over: ") + found.code);
                continue;
            }
            if (found.count > 0 && !m_searchedAreas.contains(found.code)) {
                m_searchedAreas.insert(found.code);
                m_areas.append({found.code, 0});
            }
        }
        return;
    }
    case TiandituAnswer::Points: {
        const RunState &state = m_run.state();
        const QString industry = state.currentKeyword + QLatin1Char(' ');
        for (const TiandituPoi &poi : answer.pois) {
            m_run.addRowToTable(poi.name, poi.phone, poi.address, state.currentCity, industry, poi.longitude,
                                poi.latitude, QString());
        }
        const qint64 seen = start + answer.pois.size();
        const bool morePages = answer.pois.size() >= tiandituMaxCount && seen < answer.count;
        if (morePages && (area.page + 1) * tiandituMaxCount <= tiandituMaxStart) {
            ++area.page;
            return;
        }
        if (morePages || (seen < answer.count && !answer.pois.isEmpty()))
            m_reachedLimit = true;
        m_areas.removeFirst();
        return;
    }
    default:
        // An administrative area (the keyword named a place) or another kind
        // of answer holds no listings: said in the log, and the search shows
        // among those without results.
        addMemoLog(QStringLiteral("tianditu answered resultType ") + QString::number(answer.resultType) +
                   QStringLiteral(" for ") + area.code +
                   (answer.areaName.isEmpty() ? QString() : QStringLiteral(" (") + answer.areaName + u')'));
        m_areas.removeFirst();
        return;
    }
}

void TOBJTianKeyed::finishSearch() {
    m_keys.record();
    if (m_reachedLimit)
        m_run.searchReachedLimit();
    m_run.commonCompletedQuery();
}
