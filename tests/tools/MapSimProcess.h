#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Runs quorvant-mapsim as a child process for one test or suite, on a free
// loopback port, and kills it when destroyed.
class MapSimProcess {
public:
    explicit MapSimProcess(const QStringList &arguments = {}) {
        m_process.setProgram(QStringLiteral(QUORVANT_MAPSIM_EXE));
        m_process.setArguments(arguments);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
        if (!m_process.waitForStarted(5000))
            return;
        while (!m_process.canReadLine() && m_process.waitForReadyRead(5000)) {
        }
        bool ok = false;
        const int port = m_process.readLine().trimmed().toInt(&ok);
        m_port = ok ? port : 0;
    }
    ~MapSimProcess() {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    MapSimProcess(const MapSimProcess &) = delete;
    MapSimProcess &operator=(const MapSimProcess &) = delete;

    bool isRunning() const { return m_port > 0 && m_process.state() == QProcess::Running; }
    int port() const { return m_port; }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    // pathAndQuery starts with "/".
    QString url(const QString &pathAndQuery) const { return baseUrl() + pathAndQuery; }

private:
    QProcess m_process;
    int m_port = 0;
};
