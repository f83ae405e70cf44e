#pragma once

#include "sources/KeyPool.h"
#include "sources/RefusalPause.h"
#include "sources/SourceDriver.h"
#include "store/KeyUsage.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>

class HttpClient;
struct HttpResponse;

// "TOBJ Tian": the driver of Tianditu (天地图, source G), through its JSON place
// search. Every tick asks for the next page of 300 listings; a search ends only
// through the driver's own watchdog, once the counter of accepted listings stops
// growing.
//
// The request never blocks the window: it runs on the GUI thread's event loop,
// and a tick that comes while it is still in flight does nothing at all, so the
// pacing and the watchdog counts stay those of one page per tick.
//
// A refusal is told apart from an empty page: "too frequent" (HTTP 429) pauses
// the source and asks for the same page again; a refused key (403), a block or
// used-up quota (418) and an answer whose infocode is not 1000 stop the run
// with the service's reason.
//
// With keys in the settings (or --key), the driver uses the service's
// documented search instead (docs/tianditu.md): each search asks area by area,
// by division code, page by page up to where the service stops paging, and
// ends when its areas are done; a statistics answer adds the areas it names.
// A refused key hands over to the next one.
// Step numbers and inherited names: docs/glossary.md.
class TOBJTian : public SourceDriver {
public:
    explicit TOBJTian(RunContext &run);
    ~TOBJTian() override;

    SourceId id() const override { return SourceId::Tianditu; }
    void tick() override;
    void searchStarting() override;
    void runStarting() override;
    // An answer that arrives after the stop must not reach intake.
    void stop() override;
    LoadEndScript loadEndScript() const override { return LoadEndScript::Jqlite; }

    // The per-tick operation ("process map").
    void processDitu();
    // Sends the request for one page, already encoded; its listings go to intake
    // when the answer arrives, if the run is still active then ("process data").
    void bd_processData(const QString &purl);
    // The source's own watchdog: true when it has just ended the current search.
    bool MyDetectDead(int dcLimit);

    bool requestInFlight() const { return !m_client.isNull(); }
    // Waiting after a "too frequent" refusal or a request that got no answer.
    bool pauseActive() const { return m_pause.active(); }
    // Hands the listings of one answer to intake.
    void takeInPage(const QString &body);
    // One answer: a refusal, no answer at all, or listings for intake.
    void takeInResponse(int page, const HttpResponse &response);

    static constexpr int pageSize = 300;
    static constexpr int watchdogLimit = 2;
    // Without a key, a search asks for at most this many pages (30,000
    // listings). The service's documentation promises results only up to
    // start 300, so this is far past anything it has promised, yet a server
    // that keeps sending new listings cannot hold a search for ever; one that
    // gets here is named in the run summary.
    static constexpr int maxPagesWithoutKey = 100;

    // Whether this run uses the documented search (the user gave keys).
    bool usesKeys() const { return m_withKeys; }
    // One tick of the documented search.
    void searchWithKeys();
    // One answer of the documented search, for the area at the head of the list.
    void takeInSearchAnswer(const QString &key, const HttpResponse &response);

private:
    // One area of the current search and the page to ask for next.
    struct AreaSearch {
        QString code; // nine digits
        int page = 0;
    };

    void cancelRequest();
    // Sends one request on a fresh client; its answer goes to takeIn while the run is active.
    void sendRequest(const QString &url, const std::function<void(const HttpResponse &)> &takeIn);
    // The answer for the area at the head of the list: its listings, the next
    // page, the areas of a statistics answer, or a refusal.
    void takeInAreaAnswer(const QString &key, const HttpResponse &response);
    // The current search's first area: its city or district, by code. False
    // when the division list does not know the place.
    bool prepareSearch();
    void sendSearchRequest(const QString &key);
    // The key was refused: the next one takes over, or the run stops.
    void keyRefused(const Refusal &refusal, const QString &key);
    void finishSearch();
    void recordKeyUse();

    QPointer<HttpClient> m_client; // the request in flight, if any
    RefusalPause m_pause;
    bool m_skipWatchdogCheck = false;

    bool m_withKeys = false;
    KeyPool m_keys;
    QHash<QString, KeyDayUse> m_unrecorded; // this run's use of each key, not yet in the database
    bool m_searchPrepared = false;
    QList<AreaSearch> m_areas; // still to search, the head first
    QSet<QString> m_searchedAreas;
    bool m_reachedLimit = false;
};
