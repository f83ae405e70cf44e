#pragma once

#include "sources/KeyPacer.h"
#include "sources/KeyRotation.h"
#include "sources/RefusalPause.h"
#include "sources/SourceDriver.h"
#include "sources/tianditu/TiandituRequest.h"

#include "places/SearchArea.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QTimer>
#include <optional>

struct HttpResponse;

// The driver of Tianditu (天地图, source G) with the user's keys: the service's
// documented search (docs/tianditu.md). Each search asks area by area, by
// division code, page by page up to where the service stops paging, and ends
// when its areas are done; a statistics answer adds the areas it names inside
// the one asked for. A refused key hands over to the next one; "too frequent"
// and no answer pause the source and ask for the same page again. Each key
// keeps its own pace (KeyPacer): the next request goes out as soon as an
// answer is in and some key may send, not on the next tick.
//
// The service pages 600 results of an area at most. An area that holds more is
// split, as the run allows: the rectangle round the places it served, widened
// until the view search (视野内搜索) counts at least as many in it, gives way
// to its quarters, each a search of the work list of its own, searched by view
// and quartered again while a part holds more than the service pages.
class TOBJTianKeyed : public SourceDriver {
public:
    explicit TOBJTianKeyed(RunContext &run);

    SourceId id() const override { return SourceId::Tianditu; }
    bool readsThePage() const override { return false; }
    void tick() override { searchWithKeys(); }
    void runStarting() override;
    void searchStarting() override;
    // An answer that arrives after the stop must not reach intake.
    void stop() override;
    LoadEndScript loadEndScript() const override { return LoadEndScript::Jqlite; }

    // One tick of the documented search.
    void searchWithKeys();
    // One answer of the documented search, for the area at the head of the list.
    void takeInSearchAnswer(const QString &key, const HttpResponse &response);

    bool requestInFlight() const { return m_request.inFlight(); }
    // Nothing on its way and nothing waiting for a key's turn.
    bool isIdle() const { return !requestInFlight() && !m_next.isActive(); }
    // The rate a key has while the service states none; for tests that would
    // otherwise wait a second a request.
    void setDocumentedRate(double perSecond) { m_pacer.setDocumented(perSecond); }

    // How often a split quarters a rectangle at most, and widens the first one.
    static constexpr int maxSplitDepth = 8;
    // No rate is documented for a key; one request a second each, as the
    // source always asked, and keys side by side add up.
    static constexpr double documentedPerSecond = 1;
    static constexpr int maxCoverProbes = 4;
    // Waiting after a "too frequent" refusal or a request that got no answer.
    bool pauseActive() const { return m_pause.active(); }

private:
    // One area of the current search and the page to ask for next.
    struct AreaSearch {
        QString code; // nine digits; empty for a view search
        int page = 0;
        std::optional<SearchArea> view; // the rectangle of a view search
        bool probe = false;             // counts the rectangle's places before a split
        qint64 expected = 0;            // a probe: the places of the area it is to hold
        int probes = 0;                 // a probe: how often the rectangle was widened
    };

    // The answer for the area at the head of the list: its listings, the next
    // page, the areas of a statistics answer, or a refusal.
    void takeInAreaAnswer(const QString &key, const HttpResponse &response);
    // The current search's first area: its city or district, by code. False
    // when the division list does not know the place.
    bool prepareSearch();
    void sendSearchRequest(const QString &key);
    void finishSearch();
    void resetSearch();
    // The area at the head was cut: split it, or say the search reached the limit.
    void areaCut(const AreaSearch &area, qint64 count);
    void probeAnswered(const AreaSearch &probe, qint64 count);

    TiandituRequest m_request;
    RefusalPause m_pause;
    int m_tooFrequentInRow = 0;
    KeyRotation m_keys;
    KeyPacer m_pacer;
    QTimer m_next; // the next request, as soon as a key may send it
    bool m_searchPrepared = false;
    QList<AreaSearch> m_areas; // still to search, the head first
    QSet<QString> m_searchedAreas;
    bool m_reachedLimit = false;
    QList<QPair<double, double>> m_areaPlaces; // of the head area, longitude and latitude
    QList<SearchArea> m_parts;                 // what the search gives way to
    bool m_reported = false;                   // the search's total is told
};
