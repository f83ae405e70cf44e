#pragma once

#include "sources/SourceDriver.h"
#include "sources/WorkerPool.h"

#include <QString>

class CapturedRequestList;

// "TOBJ Baidu": the driver of Baidu Maps (source C). It types the search into the
// Baidu map page and clicks through to the second result page; the browser
// captures the page's own search requests, and fetch workers then read the
// result pages directly as JSON. A search ends only through the run's watchdog.
// Step numbers and inherited names: docs/glossary.md.
class TOBJBaidu : public SourceDriver {
public:
    explicit TOBJBaidu(RunContext &run);
    TOBJBaidu(RunContext &run, CapturedRequestList &captured);

    SourceId id() const override { return SourceId::Baidu; }
    void tick() override { processDituBaidu(); }
    // Pages still loading when the run stops are of no use any more.
    void stop() override { m_workers.abortAll(); }
    // A request kept aside for the previous search is not this one's.
    void searchStarting() override;
    void runStarting() override { m_libraryInjected = false; }
    // The search box and button the search script types into.
    std::optional<QStringList> pageRequirements() const override {
        return QStringList{QStringLiteral("#sole-input"), QStringLiteral("#search-button")};
    }

    // The per-tick operation ("process map Baidu").
    void processDituBaidu();

    // Workers that have not finished yet.
    int runningWorkers() { return m_workers.running(); }
    // Waits up to timeoutMs for every worker to finish, serving their hand-overs
    // meanwhile. True when none is left.
    bool waitForWorkers(int timeoutMs) { return m_workers.waitForAll(timeoutMs); }

    static constexpr int watchdogLimit = 10;

protected:
    // Starts a fetch worker for a captured address.
    virtual void startWorker(const QString &url);

private:
    void startCapturedWorkers();

    CapturedRequestList &m_captured;
    // Last: on the driver's end the workers are cut off and waited for first.
    WorkerPool m_workers;
    // jqlite was put into the page now shown; asked for again, it does not load.
    bool m_libraryInjected = false;
};
