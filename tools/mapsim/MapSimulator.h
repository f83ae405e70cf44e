#pragma once

#include "ListingGenerator.h"
#include "SimService.h"
#include "SimSettings.h"

#include <QStringList>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

// What a service sees of an HTTP request: its target split into path and
// query, and the host it was sent to.
SimRequest simRequestOf(const httplib::Request &request);

// The HTTP server: routes requests to the services, applies the chosen faults,
// logs every service request and answers the /_sim/ control paths. Listens on
// 127.0.0.1 only.
class MapSimulator {
public:
    explicit MapSimulator(SimSettings settings = SimSettings());
    ~MapSimulator();
    MapSimulator(const MapSimulator &) = delete;
    MapSimulator &operator=(const MapSimulator &) = delete;

    // Adds a service; call before bind(). Tianditu and Tencent are built in.
    void addService(std::unique_ptr<SimService> service);

    // Binds to settings().port (0: a free one). Returns the port, or -1.
    int bind();
    // Serves until stop(); call after bind().
    void serve();
    // bind() and serve() on a background thread. Returns the port, or -1.
    int start();
    void stop();

    SimSettings settings() const;
    // Applies one option while serving, as /_sim/config does. Returns an error text, empty on success.
    QString configure(const QString &option, const QString &value);
    QStringList requestLog() const;
    // What /_sim/served answers: one JSON object per listing served unharmed.
    QByteArray servedLog() const;

private:
    void handle(const httplib::Request &request, httplib::Response &response);
    bool handleControl(const SimRequest &request, httplib::Response &response);
    const SimService *serviceFor(const SimRequest &request) const;
    void noteServed(const QString &service, const QString &client,
                    const QList<SimServedListings::Entry> &entries);

    std::unique_ptr<httplib::Server> m_server;
    std::vector<std::unique_ptr<SimService>> m_services;
    std::thread m_thread;
    mutable std::mutex m_mutex; // guards m_settings, m_log and m_served
    SimSettings m_settings;
    QStringList m_log;
    QByteArray m_served; // one JSON object per listing of an unharmed answer
};
