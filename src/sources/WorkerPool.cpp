#include "sources/WorkerPool.h"

#include "collect/RunContext.h"
#include "collect/RunState.h"
#include "sources/WorkerHandOff.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

WorkerPool::WorkerPool(RunContext &run)
    : m_handOff(std::make_shared<WorkerHandOff>()) {
    m_handOff->run = &run;
    m_handOff->runActive = &run.state().runActive;
}

WorkerPool::~WorkerPool() {
    m_handOff->closed = true;
    m_handOff->run = nullptr;
    abortAll();
    waitForAll(shutdownWaitMs);
}

void WorkerPool::start(FetchTask task) {
    m_workers.removeIf([](const QPointer<FetchDataThread> &worker) { return worker.isNull(); });
    m_workers.append(FetchDataThread::Create(std::move(task), m_recipe, m_handOff));
}

void WorkerPool::abortAll() {
    for (const QPointer<FetchDataThread> &worker : std::as_const(m_workers)) {
        if (worker)
            worker->abort();
    }
}

int WorkerPool::running() {
    int count = 0;
    for (const QPointer<FetchDataThread> &worker : std::as_const(m_workers)) {
        if (worker && !worker->isFinished())
            ++count;
    }
    return count;
}

bool WorkerPool::waitForAll(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (running() > 0 && !deadline.hasExpired()) {
        // A worker may be waiting for its hand-over to run here, one listing at
        // a time: a short nap keeps a page of them from waiting a nap each.
        QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
        QThread::usleep(250);
    }
    return running() == 0;
}
