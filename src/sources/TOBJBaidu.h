#pragma once

#include "sources/SourceDriver.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <memory>

class CapturedRequestList;
class FetchDataThread;
struct WorkerHandOff;

// Source driver for Baidu Maps. It types the search into the Baidu map page and
// clicks through to the second result page; the browser captures the page's own
// search requests, and fetch workers then read the result pages directly as
// JSON. A pair ends only through the run's watchdog.
class TOBJBaidu : public SourceDriver {
public:
    explicit TOBJBaidu(RunController &run);
    TOBJBaidu(RunController &run, CapturedRequestList &captured);
    // Stops the workers' requests and waits a little for them to end.
    ~TOBJBaidu() override;

    // Called once per tick of the run timer while a run on this source is active.
    void processDituBaidu();

    // Workers that have not finished yet.
    int runningWorkers();
    // Waits up to timeoutMs for every worker to finish, serving their hand-overs
    // meanwhile. True when none is left.
    bool waitForWorkers(int timeoutMs);

    static constexpr int watchdogLimit = 10;

protected:
    // Starts a fetch worker for a captured address.
    virtual void startWorker(const QString &url);

private:
    void startCapturedWorkers();
    void abortWorkers();

    CapturedRequestList &m_captured;
    std::shared_ptr<WorkerHandOff> m_handOff;
    QList<QPointer<FetchDataThread>> m_workers;
    QMetaObject::Connection m_stopConnection;
};
