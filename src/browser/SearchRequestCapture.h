#pragma once

#include <QString>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

class CapturedRequestList;
struct RunState;

// True when url is the Baidu page's own search request: "//", the service's
// host (with its port, if any) and the search path joined, and a query of type
// "qt=con" or "qt=s&".
bool isBaiduSearchRequest(const QString &url, const QString &authority);

// Watches every request of the browser's profile and keeps the Baidu page's
// search request for the Baidu driver. It never changes or blocks a request.
class SearchRequestCapture : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    SearchRequestCapture(const RunState &state, CapturedRequestList &captured, QObject *parent = nullptr);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

    // Takes url when a Baidu search is under way (source 3, step above 2), the
    // address is a search request, the request comes from the service's own
    // page (initiator: the origin that made it; empty for the program's own
    // navigation) and nothing is held yet. True when taken.
    bool consider(const QString &url, const QUrl &initiator = QUrl());

private:
    const RunState &m_state;
    CapturedRequestList &m_captured;
};
