#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

struct SimSettings;

// One request as a service handler sees it.
struct SimRequest {
    QString path;
    QString target;  // path and query exactly as received
    QString host;    // the Host header without its port, lower case
    QUrlQuery query; // the raw query; read values with QUrl::FullyDecoded

    QString param(const QString &name) const { return query.queryItemValue(name, QUrl::FullyDecoded); }
    bool hasParam(const QString &name) const { return query.hasQueryItem(name); }
};

struct SimAnswer {
    int status = 200;
    QByteArray contentType = "application/json; charset=utf-8";
    QByteArray body;
};

// A simulated map service: the paths it answers and how. Faults are applied
// around it by the server; a handler only has to honour emptyResults.
class SimService {
public:
    virtual ~SimService() = default;
    // The name faults are chosen by, e.g. "tianditu".
    virtual QString name() const = 0;
    virtual QStringList paths() const = 0;
    // Whether this service answers path; services with variable paths (web
    // pages, scripts) override it.
    virtual bool handles(const SimRequest &request) const { return paths().contains(request.path); }
    virtual SimAnswer answer(const SimRequest &request, const SimSettings &settings,
                             bool emptyResults) const = 0;
};
