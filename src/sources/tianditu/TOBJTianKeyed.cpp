#include "sources/tianditu/TOBJTianKeyed.h"

#include "collect/InputParsing.h"
#include "collect/RunContext.h"
#include "collect/RunState.h"
#include "places/DivisionCodes.h"
#include "sources/PacedSend.h"
#include "sources/ServiceEndpoints.h"
#include "sources/ServiceRefusals.h"
#include "sources/tianditu/TiandituRefusals.h"
#include "sources/tianditu/TiandituSearch.h"
#include "util/HttpClient.h"
#include "util/MemoLog.h"

TOBJTianKeyed::TOBJTianKeyed(RunContext &run)
    : SourceDriver(run)
    , m_request(run)
    , m_keys(run, SourceId::Tianditu)
    , m_pacer(documentedPerSecond) {
    m_next.setSingleShot(true);
    m_next.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_next, &QTimer::timeout, &m_next, [this] {
        if (m_run.state().runActive)
            searchWithKeys();
    });
}

void TOBJTianKeyed::runStarting() {
    m_pause.reset();
    m_keys.start();
    m_pacer.reset();
    m_pacer.setCap(m_run.keyRateCap());
    m_tooFrequentInRow = 0;
    resetSearch();
}

void TOBJTianKeyed::searchStarting() {
    resetSearch();
    // The next search goes out at once, not a tick later.
    m_next.start(0);
}

void TOBJTianKeyed::resetSearch() {
    m_searchPrepared = false;
    m_areas.clear();
    m_searchedAreas.clear();
    m_reachedLimit = false;
    m_areaPlaces.clear();
    m_parts.clear();
    m_reported = false;
}

void TOBJTianKeyed::stop() {
    m_next.stop();
    m_request.cancel();
    m_keys.record();
    m_run.keysPaced(m_pacer.uses());
}

void TOBJTianKeyed::searchWithKeys() {
    if (requestInFlight())
        return;
    if (m_pause.active()) {
        m_next.start(int(m_pause.remainingMs()) + 1);
        return;
    }
    // Nothing before the run's first search is taken.
    const RunState &state = m_run.state();
    if (state.currentCity.isEmpty() && state.currentDistrict.isEmpty())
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
    if (const std::optional<QString> key = keyForNextRequest(m_pause, m_pacer, m_keys, m_next))
        sendSearchRequest(*key);
}

bool TOBJTianKeyed::prepareSearch() {
    m_searchPrepared = true;
    const RunState &state = m_run.state();
    if (state.currentArea) {
        // A part of a split search: the view search of its rectangle.
        m_areas = {AreaSearch{QString(), 0, state.currentArea, false, 0, 0}};
        return true;
    }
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
    m_areas = {AreaSearch{tiandituAreaCode(code), 0, std::nullopt, false, 0, 0}};
    m_searchedAreas = {m_areas.first().code};
    return true;
}

void TOBJTianKeyed::sendSearchRequest(const QString &key) {
    const AreaSearch &area = m_areas.first();
    const int start = area.page * tiandituMaxCount;
    const QString base = ServiceEndpoints::instance().baseUrl(QStringLiteral("tiandituApi"));
    const QString &keyword = m_run.state().currentKeyword;
    const QString url = area.view
                            ? tiandituViewSearchUrl(base, keyword, *area.view, start, tiandituMaxCount, key)
                            : tiandituSearchUrl(base, keyword, area.code, start, tiandituMaxCount, key);
    m_keys.countRequest(key);
    m_pacer.sent(key);
    m_request.send(url, [this, key](const HttpResponse &response) { takeInSearchAnswer(key, response); });
}

void TOBJTianKeyed::takeInSearchAnswer(const QString &key, const HttpResponse &response) {
    if (m_areas.isEmpty())
        return;
    takeInAreaAnswer(key, response);
    // The search ends with its last area's answer, not a tick later; else its
    // next request goes as soon as a key may send it.
    if (m_areas.isEmpty() && m_run.state().runActive && !m_pause.active())
        finishSearch();
    else if (m_run.state().runActive)
        m_next.start(0);
}

void TOBJTianKeyed::takeInAreaAnswer(const QString &key, const HttpResponse &response) {
    const TiandituAnswer answer = parseTiandituAnswer(response.body);
    AreaSearch &area = m_areas.first();
    // Past where the service pages to: this area has given what it gives.
    if (response.ok && answer.infocode == tiandituOutOfRangeInfocode) {
        const AreaSearch cut = m_areas.takeFirst();
        areaCut(cut, 0);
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
        // Too frequent for this key: it goes at half its pace a while, the
        // others keep theirs, and the same page is asked again.
        if (refusal->kind == RefusalKind::TooFrequent &&
            ++m_tooFrequentInRow <= m_run.state().pausesAllowedInRow) {
            m_keys.refused(key, *refusal); // counted with the key's day, never passed over
            m_pacer.tooFrequent(key);
            m_run.searchProgressed();
            m_run.setStatusText(1, serviceName(SourceId::Tianditu) + QLatin1Char(' ') + refusal->reason +
                                       QStringLiteral("，该 Key 放慢一半"));
            return;
        }
        // The same page again: after a pause, or with the next key.
        if (m_keys.refused(key, *refusal) ||
            (waitingMayMend(refusal->kind) && pauseAfterRefusal(m_pause, m_run, *refusal)))
            return;
        m_keys.record();
        m_run.stopRefused(*refusal);
        return;
    }
    m_pause.succeeded();
    m_tooFrequentInRow = 0;

    const int start = area.page * tiandituMaxCount;
    // The first answer of a search of a whole place says how much it holds.
    if (!m_reported && !area.view && !m_run.state().currentArea) {
        m_reported = true;
        if (!m_run.searchCoveredByDistricts())
            m_run.serviceReported(answer.count);
    }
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
                m_areas.append({found.code, 0, std::nullopt, false, 0, 0});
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
            m_areaPlaces.append({poi.longitude.toDouble(), poi.latitude.toDouble()});
        }
        if (area.probe) {
            const AreaSearch probe = m_areas.takeFirst();
            probeAnswered(probe, answer.count);
            return;
        }
        if (area.page == 0 && area.view && answer.count > tiandituServedPerArea &&
            m_run.splitsCutSearches() && area.view->depth < maxSplitDepth) {
            // A part that still holds more than the service pages: its quarters do less.
            m_parts += area.view->quarters();
            m_areas.removeFirst();
            return;
        }
        const qint64 seen = start + answer.pois.size();
        const bool morePages = answer.pois.size() >= tiandituMaxCount && seen < answer.count;
        if (morePages && (area.page + 1) * tiandituMaxCount <= tiandituMaxStart) {
            ++area.page;
            return;
        }
        const AreaSearch done = m_areas.takeFirst();
        if (morePages || (seen < answer.count && !answer.pois.isEmpty()))
            areaCut(done, answer.count);
        m_areaPlaces.clear();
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

void TOBJTianKeyed::areaCut(const AreaSearch &area, qint64 count) {
    // An area by code searched whole is split by the places it served; a part
    // too deep, or a quick sample, is named as cut.
    const std::optional<SearchArea> around =
        area.view ? std::nullopt : areaAroundPoints(m_areaPlaces, 0.1, 0.01);
    m_areaPlaces.clear();
    // A city's own search whose districts are searched each loses nothing.
    if (!m_run.state().currentArea && m_run.searchCoveredByDistricts())
        return;
    if (!m_run.splitsCutSearches() || !around || count <= 0) {
        m_reachedLimit = true;
        return;
    }
    if (area.code.size() == 9 && !m_run.state().currentArea)
        addMemoLog(QStringLiteral("tianditu: area %1 holds %2, split by view").arg(area.code).arg(count));
    m_areas.prepend(AreaSearch{QString(), 0, *around, true, count, 1});
}

void TOBJTianKeyed::probeAnswered(const AreaSearch &probe, qint64 count) {
    m_areaPlaces.clear();
    if (count < probe.expected && probe.probes < maxCoverProbes) {
        m_areas.prepend(
            AreaSearch{QString(), 0, probe.view->scaled(1.5), true, probe.expected, probe.probes + 1});
        return;
    }
    if (count < probe.expected)
        m_reachedLimit = true; // places beyond every rectangle tried
    if (count > tiandituServedPerArea)
        m_parts += probe.view->quarters();
    else
        m_parts.append(*probe.view);
}

void TOBJTianKeyed::finishSearch() {
    m_keys.record();
    if (m_reachedLimit)
        m_run.searchReachedLimit();
    if (!m_parts.isEmpty())
        m_run.splitSearchInto(m_parts);
    m_run.commonCompletedQuery();
}
