#include "sources/FetchDataThreadQQ.h"

#include "collect/RunController.h"
#include "util/HappensBefore.h"
#include "util/HttpClient.h"
#include "util/HttpProfile.h"

#include <QCoreApplication>
#include <QMutexLocker>

FetchDataThreadQQ::FetchDataThreadQQ(QString url, std::shared_ptr<TencentHandOff> handOff)
    : xxurl(std::move(url))
    , m_handOff(std::move(handOff)) {}

FetchDataThreadQQ *FetchDataThreadQQ::Create(const QString &purl, std::shared_ptr<TencentHandOff> handOff) {
    auto *worker = new FetchDataThreadQQ(purl, std::move(handOff));
    worker->start();
    return worker;
}

void FetchDataThreadQQ::abort() {
    m_aborted = true;
    QMutexLocker lock(&m_clientLock);
    if (m_client)
        invokeQueued(m_client, [client = m_client] { client->abortAll(); });
}

void FetchDataThreadQQ::run() {
    fetchPage(xxurl);
    // The thread deletes its object once it has ended. The call is posted from
    // here rather than from finished(): nothing of the object is touched on this
    // thread after it, so the deletion is ordered after all of its work.
    invokeQueued(this, [this] {
        wait();
        deleteLater();
    });
}

bool FetchDataThreadQQ::mayHandOver() const {
    return !m_aborted && !m_handOff->closed && *m_handOff->runActive;
}

QString FetchDataThreadQQ::download(const QString &url) {
    HttpClient client;
    {
        QMutexLocker lock(&m_clientLock);
        m_client = &client;
    }
    QString body;
    // Two attempts, as everywhere, but none after an abort.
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

QString FetchDataThreadQQ::fetchPage(const QString &url) {
    QString result;
    if (m_handOff->closed)
        return result;
    const TencentPage page = parseTencentPage(download(url));
    if (!page.accepted || m_handOff->closed)
        return result;
    // Only the first answer that carries a total sets it.
    if (page.count) {
        int unset = *m_handOff->total;
        while (unset <= 0 && !m_handOff->total->compare_exchange_weak(unset, *page.count)) {
        }
    }
    for (const TencentPlace &place : page.places) {
        if (!mayHandOver()) {
            result = QStringLiteral("stop");
            break;
        }
        m_row = place;
        invokeBlocking(QCoreApplication::instance(), &m_row, [this] { deliverRow(); });
        if (result.isEmpty())
            result = m_row.title;
    }
    return result;
}

void FetchDataThreadQQ::deliverRow() {
    RunController *run = m_handOff->run;
    // The run may have stopped while this call waited in the queue.
    if (!run || !run->state().runActive)
        return;
    const RunState &state = run->state();
    run->guarded([&] {
        run->addRowToTable(m_row.title, m_row.tel, m_row.address, state.currentCity,
                           state.currentKeyword + QLatin1Char(' '), m_row.x, m_row.y, QString());
    });
}
