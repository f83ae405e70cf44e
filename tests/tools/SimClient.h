#pragma once

#include "MapSimProcess.h"

#include "util/HttpClient.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringList>
#include <QTimer>

// One answer as it came, whatever its status: redirects are not followed.
struct SimReply {
    int status = 0; // 0: no answer
    QByteArray contentType;
    QByteArray location;
    QByteArray body;
};

// Small helpers around a simulator for tests: control paths and JSON answers.
class SimClient {
public:
    explicit SimClient(const MapSimProcess &simulator)
        : m_simulator(simulator) {}

    HttpResponse get(const QString &pathAndQuery) {
        return m_http.getBlocking(m_simulator.url(pathAndQuery));
    }
    QJsonObject getJson(const QString &pathAndQuery) {
        return QJsonDocument::fromJson(get(pathAndQuery).body.toUtf8()).object();
    }

    // pathAndQuery is sent as it stands (already encoded).
    SimReply raw(const QString &pathAndQuery) {
        QNetworkRequest request(QUrl::fromEncoded(m_simulator.url(pathAndQuery).toUtf8()));
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply *reply = m_network.get(request);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        SimReply answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        answer.location = reply->rawHeader("Location");
        answer.body = reply->readAll();
        reply->abort();
        reply->deleteLater();
        return answer;
    }

    // The targets of the service requests received since the last clearLog().
    QStringList requestLog() {
        return get(QStringLiteral("/_sim/requests")).body.split(u'\n', Qt::SkipEmptyParts);
    }
    bool clearLog() { return get(QStringLiteral("/_sim/requests/clear")).ok; }
    // query is "option=value&…", encoded, e.g. "fault=tencent=http500".
    bool configure(const QString &query) { return get(QStringLiteral("/_sim/config?") + query).ok; }

private:
    const MapSimProcess &m_simulator;
    HttpClient m_http;
    QNetworkAccessManager m_network;
};
