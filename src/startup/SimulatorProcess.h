#pragma once

#include <QProcess>
#include <QString>

// The bundled map-service simulator (quorvant-mapsim beside the executable) as a
// child process on a free loopback port, for `quorvant --simulate`. It is killed
// when this object goes.
class SimulatorProcess {
public:
    SimulatorProcess() = default;
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess &) = delete;
    SimulatorProcess &operator=(const SimulatorProcess &) = delete;

    // Starts the program in folder and waits for the port it prints first.
    // False, with error set, when it cannot be started or names no port.
    bool start(const QString &folder, QString *error);
    // "http://127.0.0.1:PORT", once started.
    QString baseUrl() const;
    // Points every service of this process at the simulator and gives AMap a
    // key when the user has none. Sogou goes to "http://localhost:PORT": it
    // starts at "/" like Baidu, and the simulator tells them apart by host name.
    void useForAllServices() const;

    // The Tencent key the simulator is started with and accepts.
    static QString tencentKey();
    // The AMap key used when the settings name none; the simulator takes any.
    static QString amapKey();
    // The window caption of a simulated session.
    static QString simulationTitle(const QString &title);

private:
    QProcess m_process;
    int m_port = 0;
};
