#include "sources/FetchDataThread.h"

#include "collect/RunController.h"
#include "sources/BaiduPage.h"
#include "sources/BaiduPaging.h"
#include "sources/WorkerHandOff.h"
#include "util/HappensBefore.h"
#include "util/Http.h"
#include "util/HttpClient.h"
#include "util/HttpProfile.h"

#include <QMutexLocker>

namespace {
const QString stopResult = QStringLiteral("stop");
} // namespace

FetchDataThread::FetchDataThread(QString purl, std::shared_ptr<WorkerHandOff> handOff)
    : xxurl(std::move(purl))
    , m_handOff(std::move(handOff)) {}

FetchDataThread *FetchDataThread::Create(const QString &purl, std::shared_ptr<WorkerHandOff> handOff) {
    auto *worker = new FetchDataThread(purl, std::move(handOff));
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
    if (isBaiduFirstPageRequest(xxurl)) {
        fetchPage(xxurl);
        return;
    }
    QString previous;
    int repeats = 0;
    for (int page = 0; page <= lastPageNumber && !m_aborted; ++page) {
        xxurl = baiduPageUrl(xxurl, page, baiduTimeStampSeconds());
        const QString result = fetchPage(xxurl);
        if (result == stopResult)
            return;
        // The same first title (or none) four times in a row: past the last page.
        repeats = result == previous ? repeats + 1 : 0;
        previous = result;
        if (repeats >= repeatsBeforeEnd)
            return;
    }
}

QString FetchDataThread::download(const QString &url) {
    HttpClient client;
    {
        QMutexLocker lock(&m_clientLock);
        m_client = &client;
    }
    // The usual attempts, but none after an abort: a stop or a close must not
    // wait for a second try of the request it has just cancelled.
    QString body;
    for (int attempt = 0; attempt < HttpProfile::attempts && !m_aborted; ++attempt) {
        const HttpResponse response = client.getBlocking(url);
        if (response.ok) {
            body = response.body;
            break;
        }
    }
    QMutexLocker lock(&m_clientLock);
    m_client = nullptr;
    return body;
}

QString FetchDataThread::fetchPage(const QString &url) {
    QString result;
    try {
        handOverPage(download(url), result);
    } catch (...) {
        // A bad escape or coordinate ends the page; what was handed over stays.
    }
    return result;
}

void FetchDataThread::handOverPage(const QString &body, QString &result) {
    // Each listing is handed over as it stands in the page; a page cut short by a
    // bad coordinate still hands over the listings before it.
    const BaiduPage page = parseBaiduPage(body);
    for (const BaiduListing &listing : page.listings) {
        xxname = listing.name;
        xxtel = listing.tel;
        xxaddress = listing.address;
        X = listing.x;
        Y = listing.y;
        xxxuid.clear();
        if (m_aborted || !m_handOff->mayHandOver()) {
            result = stopResult;
            return;
        }
        handOverBlocking(*m_handOff, [this](RunController &run) { deliverRow(run); });
        if (result.isEmpty())
            result = xxname;
    }
}

void FetchDataThread::deliverRow(RunController &run) {
    // City and keyword are the ones current at the moment of the hand-over.
    const RunState &state = run.state();
    run.addRowToTable(xxname, xxtel, xxaddress, state.currentCity, state.currentKeyword + QLatin1Char(' '), X,
                      Y, QString());
}
