#include "sources/tianditu/TiandituRequest.h"

#include "collect/RunContext.h"
#include "collect/RunState.h"
#include "util/HttpClient.h"
#include "util/HttpProfile.h"

TiandituRequest::~TiandituRequest() {
    delete m_client.data();
}

void TiandituRequest::send(const QString &url, const std::function<void(const HttpResponse &)> &takeIn) {
    cancel();
    auto *client = new HttpClient;
    m_client = client;
    client->getResponseWithRetry(url, HttpProfile::attempts,
                                 [this, client, takeIn](const HttpResponse &response) {
                                     client->deleteLater();
                                     m_client.clear();
                                     // An answer that arrives after the stop must not reach intake.
                                     if (m_run.state().runActive)
                                         m_run.guarded([&] { takeIn(response); });
                                 });
}

void TiandituRequest::cancel() {
    if (HttpClient *client = m_client.data()) {
        m_client.clear();
        // Cancelled requests never call back; the client goes once control is back in the loop.
        client->abortAll();
        client->deleteLater();
    }
}
