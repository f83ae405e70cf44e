#pragma once

#include "sources/RefusalPause.h"
#include "sources/SourceDriver.h"

#include <QString>
#include <QtGlobal>
#include <functional>

// "TOBJ Gaode": the driver of AMap (高德地图, source A), through its JavaScript
// API hosted in a local page. A keyword is searched city-wide page by page; when
// the city reports 800 results or more, the driver asks for the city's business
// areas and searches around each of them instead.
//
// A search the API refuses is no empty result: "too frequent" pauses the source
// and asks for the refused page again; a refused or used-up key, or an API
// script that did not load, stops the run with the reason.
// Step numbers and inherited names: docs/glossary.md.
class TOBJGaode : public SourceDriver {
public:
    using Clock = std::function<quint32()>;

    // clock gives the millisecond tick count the page reload is timed with.
    explicit TOBJGaode(RunContext &run, Clock clock = nullptr);

    SourceId id() const override { return SourceId::Amap; }
    // The map library reports the service's failures to the scripts itself.
    bool judgesPageRequests() const override { return false; }
    void tick() override { ProcessGaoDeDitu(); }
    // The host page's load time starts the reload clock.
    void runStarting() override;
    void searchStarting() override;
    LoadEndScript loadEndScript() const override { return LoadEndScript::Jqlite; }
    void refusalReported(const QString &info, const QString &where) override;

    // The per-tick operation ("process Gaode map"). A failure inside stops the
    // run with its reason; the search stays in the work list.
    void ProcessGaoDeDitu();
    // The source's own watchdog: ends a search after more than 30 ticks in which
    // neither the step nor the accepted count changed.
    void detectDead();

    // What the driver keeps of the current search.
    struct SearchState {
        qint32 amapPageIndex = 0;     // the page asked for last, from 1
        quint32 amapPageLoadTick = 0; // when the host page was last loaded
        // The business area searched around: its city and position.
        QString amapAreaCity;
        QString amapAreaLng;
        QString amapAreaLat;
    };
    SearchState &search() { return m_search; }

    static constexpr quint32 reloadAfterMs = 180000;
    static constexpr int watchdogLimit = 30;

private:
    void tickOnce();
    void takeNextArea();

    Clock m_clock;
    RefusalPause m_pause;
    SearchState m_search;
    // What the watchdog saw at its last look.
    qint32 m_lastWatchedStep = 0;
    qint64 m_lastAccepted = -1;
    qint64 m_offeredAtLastTick = 0; // listings handed to intake, at the last tick
};
