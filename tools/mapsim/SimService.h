#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include <optional>

struct SimSettings;
struct SimFaults;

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
    QByteArray location;                          // sent as the Location header when set (a redirect)
    QList<QPair<QByteArray, QByteArray>> headers; // further headers, sent as they stand
};

// A simulated map service: the paths it answers and how. Faults are applied
// around it by the server; a handler only has to honour emptyResults, and
// faultAnswer() for the refusals that are the service's own.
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
    // Whether the request is for one of the service's web pages rather than the
    // data its pages ask for; the late fault slows down only the latter.
    virtual bool isPage(const SimRequest & /*request*/) const { return false; }
    // Counts a request the service is about to answer (not one a fault keeps
    // from it), in the live settings under the simulator's lock: the answer
    // then sees the count in its snapshot.
    virtual void countRequest(const SimRequest & /*request*/, SimSettings & /*live*/,
                              const SimFaults & /*faults*/) const {}
    // The answer under the faults that only this service knows (its refusals,
    // a changed page), in place of answer(); nothing to answer normally.
    virtual std::optional<SimAnswer> faultAnswer(const SimRequest & /*request*/,
                                                 const SimSettings & /*settings*/,
                                                 const SimFaults & /*faults*/) const {
        return std::nullopt;
    }
};
