#pragma once

#include "MapSimulator.h"

#include <QString>
#include <QStringList>
#include <memory>

// The map-service simulator inside the test process, on a free loopback port.
// Only for test programs that link quorvant_mapsim.
class SimServer {
public:
    explicit SimServer(const QStringList &arguments = {}) {
        SimSettings settings;
        m_error = settings.parseArguments(arguments);
        m_simulator = std::make_unique<MapSimulator>(settings);
        if (m_error.isEmpty())
            m_port = m_simulator->start();
    }
    ~SimServer() {
        if (m_port > 0 && !m_stopped)
            m_simulator->stop();
    }
    SimServer(const SimServer &) = delete;
    SimServer &operator=(const SimServer &) = delete;

    bool isRunning() const { return m_port > 0; }
    QString error() const { return m_error; }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    // The address to point a service at: Sogou's home page is "/" under the
    // host name localhost, which keeps it apart from Baidu's.
    QString baseUrlFor(const QString &service) const {
        return service == QLatin1String("sogou") ? QStringLiteral("http://localhost:%1").arg(m_port)
                                                 : baseUrl();
    }
    // Path and query of every service request so far.
    QStringList requestLog() const { return m_simulator->requestLog(); }
    // One option while running, e.g. configure("fault", "amap=error:INVALID_USER_KEY").
    QString configure(const QString &option, const QString &value) {
        return m_simulator->configure(option, value);
    }
    SimSettings settings() const { return m_simulator->settings(); }
    QByteArray servedLog() const { return m_simulator->servedLog(); }
    // The service goes away: connections are refused from now on.
    void stop() {
        if (m_port > 0)
            m_simulator->stop();
        m_stopped = true;
    }

private:
    std::unique_ptr<MapSimulator> m_simulator;
    QString m_error;
    int m_port = -1;
    bool m_stopped = false;
};
