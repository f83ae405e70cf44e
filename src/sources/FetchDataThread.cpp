#include "sources/FetchDataThread.h"

#include "collect/RunContext.h"
#include "collect/RunState.h"
#include "sources/ServiceRefusals.h"
#include "sources/WorkerHandOff.h"
#include "util/HappensBefore.h"
#include "util/Http.h"
#include "util/HttpClient.h"
#include "util/HttpProfile.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

#include <algorithm>

const QString FetchDataThread::stopResult = QStringLiteral("stop");

FetchDataThread::FetchDataThread(FetchTask task, FetchRecipe recipe, std::shared_ptr<WorkerHandOff> handOff)
    : m_task(std::move(task))
    , m_recipe(std::move(recipe))
    , m_handOff(std::move(handOff)) {}

FetchDataThread *FetchDataThread::Create(FetchTask task, FetchRecipe recipe,
                                         std::shared_ptr<WorkerHandOff> handOff) {
    auto *worker = new FetchDataThread(std::move(task), std::move(recipe), std::move(handOff));
    worker->start();
    return worker;
}

void FetchDataThread::abort() {
    m_aborted = true;
    QMutexLocker lock(&m_clientLock);
    if (m_client)
        invokeQueued(m_client, [client = m_client] { client->abortAll(); });
}

void FetchDataThread::run() {
    fetchPages();
    // The thread deletes its object once it has ended. The call is posted from
    // here rather than from finished(): nothing of the object is touched on this
    // thread after it, so the deletion is ordered after all of its work.
    invokeQueued(this, [this] {
        wait();
        deleteLater();
    });
}

void FetchDataThread::fetchPages() {
    if (m_recipe.walkPages)
        m_recipe.walkPages(*this);
    else
        fetchPage(m_task.url);
}

Download FetchDataThread::download(const QString &url) {
    HttpClient client;
    {
        QMutexLocker lock(&m_clientLock);
        m_client = &client;
    }
    // The usual attempts, but none after an abort: a stop or a close must not
    // wait for a second try of the request it has just cancelled.
    Download result;
    for (int attempt = 0; attempt < HttpProfile::attempts && !m_aborted; ++attempt) {
        const HttpResponse response = client.getBlocking(url);
        if (response.ok) {
            result = {response.body, QString(), response.headers};
        } else {
            result.error = response.error;
            result.tooLarge = response.tooLarge;
        }
        result.status = response.status;
        if (response.ok || !HttpProfile::secondAttemptMayHelp(response.status))
            break;
    }
    QMutexLocker lock(&m_clientLock);
    m_client = nullptr;
    return result;
}

QString FetchDataThread::fetchPage(const QString &url) {
    QString result;
    m_lastUnreachable.clear();
    m_lastUnreadable.clear();
    // The driver has gone: nothing will take what this page brings.
    if (m_handOff->closed)
        return result;
    try {
        handOverPage(download(url), result);
    } catch (...) {
        // A bad escape or coordinate ends the page; what was handed over stays.
    }
    return result;
}

void FetchDataThread::handOverPage(const Download &download, QString &result) {
    FetchedPage page;
    if (download.tooLarge) {
        page.unreadable = download.error;
    } else if (!download.error.isEmpty()) {
        page.unreachable = download.error;
        page.httpStatus = download.status;
    } else {
        try {
            page = m_recipe.readPage(download.body);
        } catch (...) {
            page = FetchedPage();
            page.unreadable = QStringLiteral("回答的内容无法读取");
        }
        if (m_recipe.readHeaders)
            m_recipe.readHeaders(download.headers, page);
    }
    m_lastUnreachable = page.unreachable;
    m_lastUnreadable = page.unreadable;
    if (m_recipe.pageRead) {
        bool accepted = false;
        handOverBlocking(*m_handOff, [&](RunContext &) { accepted = m_recipe.pageRead(m_task, page); });
        if (!accepted)
            return;
    }
    for (const FetchedListing &listing : page.listings) {
        if (m_aborted || !m_handOff->mayHandOver()) {
            result = stopResult;
            return;
        }
        m_row = listing;
        handOverBlocking(*m_handOff, [this](RunContext &run) { deliverRow(run); });
        if (result.isEmpty())
            result = m_row.title;
    }
    if (m_recipe.pageTakenIn && !m_aborted)
        handOverBlocking(*m_handOff, [this](RunContext &) { m_recipe.pageTakenIn(m_task); });
}

std::optional<Refusal> FetchDataThread::lastFailure(SourceId source) const {
    if (!m_lastUnreachable.isEmpty())
        return unreachableRefusal(source, m_lastUnreachable);
    if (!m_lastUnreadable.isEmpty())
        return unreadableRefusal(source, m_lastUnreadable);
    return std::nullopt;
}

bool FetchDataThread::pauseAfterFailure(RefusalPause &pause, const Refusal &refusal) {
    if (m_aborted || !m_handOff->mayHandOver())
        return false;
    // The pause is begun on the GUI thread, where the run keeps its limit; the
    // worker waits until the hand-over returns, so the two never touch it at once.
    bool again = false;
    handOverBlocking(*m_handOff, [&](RunContext &run) {
        again = pauseAfterRefusal(pause, run, refusal);
        if (!again)
            run.stopRefused(refusal);
    });
    if (!again)
        return false;
    const QDeadlineTimer until(pause.lastPauseMs());
    while (!m_aborted && !until.hasExpired())
        QThread::msleep(std::min<qint64>(50, std::max<qint64>(1, until.remainingTime())));
    return !m_aborted;
}

void FetchDataThread::deliverRow(RunContext &run) {
    // The search the request was made for, when the driver said; otherwise the
    // one current at the moment of the hand-over.
    const RunState &state = run.state();
    const bool labelled = !m_task.city.isNull();
    run.addRowToTable(m_row.title, m_row.tel, m_row.address, labelled ? m_task.city : state.currentCity,
                      (labelled ? m_task.keyword : state.currentKeyword) + QLatin1Char(' '), m_row.x, m_row.y,
                      QString());
}
