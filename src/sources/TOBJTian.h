#pragma once

#include "sources/RefusalPause.h"
#include "sources/SourceDriver.h"

#include <QPointer>
#include <QString>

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
// Step numbers and inherited names: docs/glossary.md.
class TOBJTian : public SourceDriver {
public:
    explicit TOBJTian(RunContext &run);
    ~TOBJTian() override;

    SourceId id() const override { return SourceId::Tianditu; }
    void tick() override { processDitu(); }
    void searchStarting() override;
    void runStarting() override { m_pause.reset(); }
    // An answer that arrives after the stop must not reach intake.
    void stop() override { cancelRequest(); }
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

private:
    void cancelRequest();

    QPointer<HttpClient> m_client; // the request in flight, if any
    RefusalPause m_pause;
    bool m_skipWatchdogCheck = false;
};
