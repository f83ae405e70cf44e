#pragma once

#include "sources/SourceDriver.h"
#include "sources/WorkerPool.h"

#include <QString>

// "TOBJ Tengxun API": the driver of the Tencent Maps WebService place search
// (腾讯地图, source E). The first page of a search reports the total; from it the
// driver starts one fetch worker per further page, one a tick, up to 10 pages of
// 20, and then ends the search. Without a total (no results, a wrong key, a
// failed request) the run's watchdog ends it.
// Step numbers and inherited names: docs/glossary.md.
class TOBJTengxunAPI : public SourceDriver {
public:
    explicit TOBJTengxunAPI(RunContext &run);

    SourceId id() const override { return SourceId::Tencent; }
    // With the current city and keyword and the settings dialog's key, trimmed,
    // read at every tick.
    void tick() override;
    // Pages still loading when the run stops are of no use any more.
    void stop() override { m_workers.abortAll(); }
    LoadEndScript loadEndScript() const override { return LoadEndScript::SaveDollar; }

    // The per-tick operation ("process map Tencent").
    void processDituTengxun(const QString &city, const QString &keyword, const QString &key);
    // Starts the worker for the next page, or ends the search ("trigger thread").
    void trigerThread(const QString &city, const QString &keyword, const QString &key);
    // The encoded search address of one page (from 1).
    static QString buildTengxunSearchUrl(const QString &region, const QString &keyword, const QString &key,
                                         int pageIndex);

    int tengxunPageIndex() const { return m_pageIndex; }
    // Workers that have not finished yet.
    int runningWorkers() { return m_workers.running(); }
    // Waits up to timeoutMs for every worker to finish, serving their hand-overs
    // meanwhile. True when none is left.
    bool waitForWorkers(int timeoutMs) { return m_workers.waitForAll(timeoutMs); }

    static constexpr int watchdogLimit = 10;
    static constexpr int pageSize = 20;
    static constexpr int maxPages = 10;

private:
    void startWorker(const QString &url);

    int m_pageIndex = 0;
    // Last: on the driver's end the workers are cut off and waited for first.
    WorkerPool m_workers;
};
