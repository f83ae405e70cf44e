#pragma once

#include <QString>

class HttpClient;

// GET url with the caller's client, decoding the body as UTF-8. On success the
// client's Referer becomes url. Each failure uses up one attempt; after the last
// one the empty text comes back. Never throws. Runs on any thread that owns client.
QString httpGetWithRetry(HttpClient &client, const QString &url, int attempts);
