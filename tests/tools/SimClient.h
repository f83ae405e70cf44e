#pragma once

#include "MapSimProcess.h"

#include "util/HttpClient.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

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
};
