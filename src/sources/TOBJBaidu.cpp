#include "sources/TOBJBaidu.h"

#include "collect/CapturedRequestList.h"
#include "collect/PageHost.h"
#include "collect/RunController.h"
#include "sources/BaiduPaging.h"
#include "sources/BaiduScripts.h"
#include "sources/FetchDataThread.h"
#include "sources/WorkerHandOff.h"
#include "util/MemoLog.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace {
constexpr int shutdownWaitMs = 3000;
constexpr int searchSentStep = 15;
constexpr int nextPageClickedStep = 16;
constexpr int pagingStep = 17;
constexpr int libraryMissingStep = 20;
} // namespace

TOBJBaidu::TOBJBaidu(RunController &run)
    : TOBJBaidu(run, CapturedRequestList::shared()) {}

TOBJBaidu::TOBJBaidu(RunController &run, CapturedRequestList &captured)
    : SourceDriver(run)
    , m_captured(captured)
    , m_handOff(std::make_shared<WorkerHandOff>()) {
    m_handOff->run = &run;
    m_handOff->runActive = &run.state().runActive;
    // Pages still loading when the run stops are of no use any more.
    m_stopConnection = QObject::connect(&run, &RunController::runStopped, [this] { abortWorkers(); });
}

TOBJBaidu::~TOBJBaidu() {
    QObject::disconnect(m_stopConnection);
    m_handOff->closed = true;
    m_handOff->run = nullptr;
    abortWorkers();
    waitForWorkers(shutdownWaitMs);
}

void TOBJBaidu::processDituBaidu() {
    RunState &state = m_run.state();
    PageHost &page = m_run.page();
    addMemoLog(QStringLiteral("baidu step:") + QString::number(state.runStep), 2);
    // The watchdog is the only way a pair of this source ends.
    m_run.commonDetectDead(watchdogLimit);

    if (state.runStep == 0 || state.runStep == 1) {
        // Sent again every tick until the page reports the search as sent.
        page.executeScript(baiduAliasScript());
        page.executeScript(baiduLibraryCheckScript());
        page.executeScript(baiduSearchScript(state.currentCity + QLatin1Char(' ') + state.currentDistrict +
                                             QLatin1Char(' ') + state.currentKeyword + QLatin1Char(' ')));
    }
    if (state.runStep == libraryMissingStep) {
        page.executeScript(page.readJqlite());
        state.runStep = 1;
    }
    if (state.runStep >= searchSentStep && state.runStep != pagingStep && !m_captured.isEmpty()) {
        state.sameContentCount = 0;
        startCapturedWorkers();
        return;
    }
    // Before the first capture of the process there is no list yet: one click,
    // then wait for the capture.
    if (state.runStep == nextPageClickedStep && m_captured.exists() && m_captured.isEmpty())
        state.runStep = searchSentStep;
    if (state.runStep == searchSentStep) {
        addMemoLog(QStringLiteral("click next page"), 2);
        state.runStep = nextPageClickedStep;
        page.executeScript(baiduNextPageScript());
    }
}

void TOBJBaidu::startCapturedWorkers() {
    bool firstPageStarted = false;
    bool pagingStarted = false;
    for (const QString &url : m_captured.takeAll()) {
        if (!firstPageStarted && isBaiduFirstPageRequest(url)) {
            firstPageStarted = true;
            startWorker(url);
        } else if (!pagingStarted && isBaiduPagingRequest(url)) {
            pagingStarted = true;
            m_run.state().runStep = pagingStep;
            startWorker(url);
        }
    }
}

void TOBJBaidu::startWorker(const QString &url) {
    addMemoLog(QStringLiteral("baidu worker ") + url, 2);
    m_workers.removeIf([](const QPointer<FetchDataThread> &worker) { return worker.isNull(); });
    m_workers.append(FetchDataThread::Create(url, m_handOff));
}

void TOBJBaidu::abortWorkers() {
    for (const QPointer<FetchDataThread> &worker : std::as_const(m_workers)) {
        if (worker)
            worker->abort();
    }
}

int TOBJBaidu::runningWorkers() {
    int running = 0;
    for (const QPointer<FetchDataThread> &worker : std::as_const(m_workers)) {
        if (worker && !worker->isFinished())
            ++running;
    }
    return running;
}

bool TOBJBaidu::waitForWorkers(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (runningWorkers() > 0 && !deadline.hasExpired()) {
        // A worker may be waiting for its hand-over to run here.
        QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
        QThread::msleep(5);
    }
    return runningWorkers() == 0;
}
