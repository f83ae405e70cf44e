#include "sources/TOBJTengxunAPI.h"

#include "collect/RunController.h"
#include "sources/FetchDataThreadQQ.h"
#include "sources/ServiceEndpoints.h"
#include "sources/TencentPage.h"
#include "util/MemoLog.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace {
constexpr int shutdownWaitMs = 3000;
} // namespace

TOBJTengxunAPI::TOBJTengxunAPI(RunController &run)
    : SourceDriver(run)
    , m_handOff(std::make_shared<TencentHandOff>()) {
    m_handOff->run = &run;
    m_handOff->runActive = &run.state().runActive;
    m_handOff->total = &run.state().tengxunTotal;
    // Pages still loading when the run stops are of no use any more.
    m_stopConnection = QObject::connect(&run, &RunController::runStopped, [this] { abortWorkers(); });
}

TOBJTengxunAPI::~TOBJTengxunAPI() {
    QObject::disconnect(m_stopConnection);
    m_handOff->closed = true;
    m_handOff->run = nullptr;
    abortWorkers();
    waitForWorkers(shutdownWaitMs);
}

void TOBJTengxunAPI::processDituTengxun(const QString &city, const QString &keyword, const QString &key) {
    RunState &state = m_run.state();
    // When the watchdog has just moved on, the pair to ask for is the new one,
    // not the one this tick was called with.
    const bool movedOn = m_run.commonDetectDead(watchdogLimit);
    const QString pairCity = movedOn ? state.currentCity : city;
    const QString pairKeyword = movedOn ? state.currentKeyword : keyword;
    if (state.runStep <= 1) {
        state.runStep = 2;
        m_pageIndex = 1;
        startWorker(buildTengxunSearchUrl(pairCity, pairKeyword, key, m_pageIndex));
    }
    if (state.runStep != 2)
        return;
    const int total = state.tengxunTotal;
    if (total > 0 && total <= pageSize) {
        state.tengxunTotal = -1;
        m_run.commonCompletedQuery();
    } else if (total > pageSize) {
        trigerThread(pairCity, pairKeyword, key);
    }
}

void TOBJTengxunAPI::trigerThread(const QString &city, const QString &keyword, const QString &key) {
    RunState &state = m_run.state();
    const int pages = (state.tengxunTotal - 1) / pageSize + 1;
    if (m_pageIndex < pages && m_pageIndex < maxPages) {
        ++m_pageIndex;
        // Later pages ask with a blank after the keyword and the district after the city.
        startWorker(buildTengxunSearchUrl(city + state.currentDistrict, keyword + QLatin1Char(' '), key,
                                          m_pageIndex));
    } else {
        state.tengxunTotal = -1;
        m_run.commonCompletedQuery();
    }
}

QString TOBJTengxunAPI::buildTengxunSearchUrl(const QString &region, const QString &keyword,
                                              const QString &key, int pageIndex) {
    return tencentSearchUrl(ServiceEndpoints::instance().baseUrl(QStringLiteral("tencent")), region, keyword,
                            key, pageIndex);
}

void TOBJTengxunAPI::startWorker(const QString &url) {
    addMemoLog(QStringLiteral("tengxun page ") + QString::number(m_pageIndex) + QLatin1Char(' ') +
               maskTencentKey(url));
    m_workers.removeIf([](const QPointer<FetchDataThreadQQ> &worker) { return worker.isNull(); });
    m_workers.append(FetchDataThreadQQ::Create(url, m_handOff));
}

void TOBJTengxunAPI::abortWorkers() {
    for (const QPointer<FetchDataThreadQQ> &worker : std::as_const(m_workers)) {
        if (worker)
            worker->abort();
    }
}

int TOBJTengxunAPI::runningWorkers() {
    int running = 0;
    for (const QPointer<FetchDataThreadQQ> &worker : std::as_const(m_workers)) {
        if (worker && !worker->isFinished())
            ++running;
    }
    return running;
}

bool TOBJTengxunAPI::waitForWorkers(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (runningWorkers() > 0 && !deadline.hasExpired()) {
        // A worker may be waiting for its hand-over to run here.
        QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
        QThread::msleep(5);
    }
    return runningWorkers() == 0;
}
