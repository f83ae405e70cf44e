#pragma once

#include "collect/PageHost.h"

#include <QString>
#include <QWebEngineScript>

// A watch over a page's own data requests, put into every page before its own
// scripts run. A page that asks its site for results in the background tells
// nobody when the site stops answering: its result area simply stays as it
// is. The watch counts the page's requests that came back and those to its own
// site that failed (no server, HTTP 4xx or 5xx) and leaves the figures on the
// document element, where a script of ours reads them.
QWebEngineScript pageRequestWatchScript();

// The expression that reads the figures in our script world.
QString pageRequestsExpression();

// The figures from what the expression gave; all zero when the page has none.
PageRequests readPageRequests(const QString &figures);
