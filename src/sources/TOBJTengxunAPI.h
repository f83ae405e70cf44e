#pragma once

#include "sources/SourceDriver.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <memory>

class FetchDataThreadQQ;
struct TencentHandOff;

// Source driver for the Tencent Maps WebService place search. The first page of
// a pair reports the total; from it the driver starts one worker per further
// page, one a tick, up to 10 pages of 20, and then ends the pair. Without a
// total (no results, a wrong key, a failed request) the run's watchdog ends it.
class TOBJTengxunAPI : public SourceDriver {
public:
    explicit TOBJTengxunAPI(RunController &run);
    // Stops the workers' requests and waits a little for them to end.
    ~TOBJTengxunAPI() override;

    // Called once per tick of the run timer while a run on this source is active,
    // with the current city and keyword and the trimmed key of the settings dialog.
    void processDituTengxun(const QString &city, const QString &keyword, const QString &key);
    // Starts the worker for the next page, or ends the pair.
    void trigerThread(const QString &city, const QString &keyword, const QString &key);
    // The encoded search address of one page (from 1).
    static QString buildTengxunSearchUrl(const QString &region, const QString &keyword, const QString &key,
                                         int pageIndex);

    int tengxunPageIndex() const { return m_pageIndex; }
    // Workers that have not finished yet.
    int runningWorkers();
    // Waits up to timeoutMs for every worker to finish, serving their hand-overs
    // meanwhile. True when none is left.
    bool waitForWorkers(int timeoutMs);

    static constexpr int watchdogLimit = 10;
    static constexpr int pageSize = 20;
    static constexpr int maxPages = 10;

private:
    void startWorker(const QString &url);
    void abortWorkers();

    int m_pageIndex = 0;
    std::shared_ptr<TencentHandOff> m_handOff;
    QList<QPointer<FetchDataThreadQQ>> m_workers;
    QMetaObject::Connection m_stopConnection;
};
