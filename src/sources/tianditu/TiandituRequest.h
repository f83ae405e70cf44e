#pragma once

#include <QPointer>
#include <QString>
#include <functional>

class HttpClient;
class RunContext;
struct HttpResponse;

// The one request a Tianditu driver has in flight. It runs on the GUI thread's
// event loop, on a fresh client each time so that nothing (not even a Referer)
// carries over; its answer is handed on only while the run is still active, and
// a failure in handling it stops the run instead of escaping.
class TiandituRequest {
public:
    explicit TiandituRequest(RunContext &run)
        : m_run(run) {}
    ~TiandituRequest();
    TiandituRequest(const TiandituRequest &) = delete;
    TiandituRequest &operator=(const TiandituRequest &) = delete;

    // Sends a request for an encoded address, abandoning any still in flight.
    void send(const QString &url, const std::function<void(const HttpResponse &)> &takeIn);
    // Abandons the request in flight; its answer never arrives.
    void cancel();
    bool inFlight() const { return !m_client.isNull(); }

private:
    RunContext &m_run;
    QPointer<HttpClient> m_client;
};
