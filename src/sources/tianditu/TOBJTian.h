#pragma once

#include "sources/RefusalPause.h"
#include "sources/SourceDriver.h"
#include "sources/tianditu/TiandituPage.h"
#include "sources/tianditu/TiandituRequest.h"

#include <QString>

struct HttpResponse;

// "TOBJ Tian": the driver of Tianditu (天地图, source G) without keys, through
// its keyless JSON place search. Every tick asks for the next page of 300
// listings; a search ends with the first page that is not full, as the
// service answers it: pages of listings already stored are paged through like
// any other. With keys, TOBJTianKeyed searches instead.
//
// The request never blocks the window: it runs on the GUI thread's event loop,
// and a tick that comes while it is still in flight does nothing at all, so the
// pacing and the watchdog counts stay those of one page per tick.
//
// A refusal is told apart from an empty page: "too frequent" (HTTP 429), no
// answer and an answer that cannot be read pause the source and ask for the
// same page again; a refusal (403), a block or used-up quota (418) and an
// answer whose infocode is not 1000 stop the run with the service's reason.
// Step numbers and inherited names: docs/glossary.md.
class TOBJTian : public SourceDriver {
public:
    explicit TOBJTian(RunContext &run);

    SourceId id() const override { return SourceId::Tianditu; }
    bool readsThePage() const override { return false; }
    void tick() override { processDitu(); }
    void searchStarting() override;
    void runStarting() override;
    // An answer that arrives after the stop must not reach intake.
    void stop() override { m_request.cancel(); }
    LoadEndScript loadEndScript() const override { return LoadEndScript::Jqlite; }

    // The per-tick operation ("process map").
    void processDitu();
    // Sends the request for one page, already encoded; its listings go to intake
    // when the answer arrives, if the run is still active then ("process data").
    void bd_processData(const QString &purl);

    // The next page of the current search ("tian page index"), from 0.
    int tianPageIndex() const { return m_pageIndex; }
    bool requestInFlight() const { return m_request.inFlight(); }
    // Waiting after a "too frequent" refusal or a request that got no answer.
    bool pauseActive() const { return m_pause.active(); }
    // Hands the listings of one answer to intake.
    void takeInPage(const QList<TiandituPoi> &pois);
    // One answer: a refusal, no answer at all, or listings for intake.
    void takeInResponse(int page, const HttpResponse &response);

    static constexpr int pageSize = 300;
    // Without a key, a search asks for at most this many pages (30,000
    // listings). The service's documentation promises results only up to
    // start 300, so this is far past anything it has promised, yet a server
    // that keeps sending new listings cannot hold a search for ever; one that
    // gets here is named in the run summary.
    static constexpr int maxPagesWithoutKey = 100;

private:
    TiandituRequest m_request;
    RefusalPause m_pause;
    int m_pageIndex = 0; // "tian page index": the next page of the search, from 0
};
