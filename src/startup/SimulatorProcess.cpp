#include "startup/SimulatorProcess.h"

#include "sources/ServiceEndpoints.h"
#include "sources/amap/AmapSettings.h"

#include <QDeadlineTimer>
#include <QDir>

#ifdef __linux__
#include <csignal>
#include <sys/prctl.h>
#endif

namespace {
constexpr int startTimeoutMs = 10000;
} // namespace

SimulatorProcess::~SimulatorProcess() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

QString SimulatorProcess::tencentKey() {
    return QStringLiteral("QUORVANT-SIMULATED-KEY");
}

QString SimulatorProcess::amapKey() {
    return QStringLiteral("QUORVANT-SIMULATED-AMAP-KEY");
}

QString SimulatorProcess::simulationTitle(const QString &title) {
    return title + QStringLiteral(" (模拟)");
}

bool SimulatorProcess::start(const QString &folder, QString *error) {
    const QString program = QDir(folder).filePath(QStringLiteral("quorvant-mapsim"));
    m_process.setProgram(program);
    m_process.setArguments({QStringLiteral("--key"), tencentKey()});
    // Its own messages still reach the terminal.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Should this program die without cleaning up, the simulator goes with it.
#ifdef __linux__
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
#endif
    m_process.start();
    if (!m_process.waitForStarted(startTimeoutMs)) {
        *error = QStringLiteral("cannot start %1: %2").arg(program, m_process.errorString());
        return false;
    }
    const QDeadlineTimer deadline(startTimeoutMs);
    while (!m_process.canReadLine() && !deadline.hasExpired() &&
           m_process.waitForReadyRead(int(deadline.remainingTime()))) {
    }
    bool ok = false;
    const int port = m_process.readLine().trimmed().toInt(&ok);
    if (!ok || port <= 0) {
        *error = QStringLiteral("%1 named no port").arg(program);
        return false;
    }
    m_port = port;
    return true;
}

QString SimulatorProcess::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void SimulatorProcess::useForAllServices() const {
    ServiceEndpoints &endpoints = ServiceEndpoints::instance();
    endpoints.setOverrideForAll(baseUrl());
    endpoints.setOverride(QStringLiteral("sogou"), QStringLiteral("http://localhost:%1").arg(m_port));
    if (AmapSettings::amapKey().isEmpty())
        AmapSettings::setOverride(amapKey(), QString());
}
