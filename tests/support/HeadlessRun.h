#pragma once

#include "ListingRows.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>

#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <functional>
#include <memory>

// One run of the real program, `quorvant --headless …`, in a folder of its own
// with its own database and data folder. The diagnostic lines are switched on.
struct HeadlessRun {
    int exitCode = -1;
    bool exitedNormally = false;
    QString output;  // standard error: status lines and diagnostic lines
    QString printed; // standard output: the health check's report

    // Called now and then while the program runs, with its output so far.
    using Watcher = std::function<void(const QString &outputSoFar)>;
    // When set, asked now and then with the output so far: true kills the
    // program at once (SIGKILL), as a crash or a power cut would end it.
    std::function<bool(const QString &outputSoFar)> killWhen;
    bool killed = false;

    QStringList run(const QStringList &arguments, int timeoutMs = 120000, const Watcher &watcher = {}) {
        start(arguments);
        return wait(timeoutMs, watcher);
    }

    // Starts the program and returns at once, for several runs side by side;
    // wait() then collects it.
    void start(const QStringList &arguments) {
        m_process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUORVANT_DB"), databasePath());
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("quorvant.memo.debug=true"));
        m_process->setProcessEnvironment(env);
        m_process->setWorkingDirectory(dir.path());
        m_process->setStandardInputFile(QProcess::nullDevice());
        m_process->start(QStringLiteral(QUORVANT_EXE), QStringList{QStringLiteral("--headless")} + arguments);
        m_processId = m_process->processId();
        m_error.clear();
        m_standardOutput.clear();
        killed = false;
    }

    // The output so far of a started run that may still be going.
    QString outputSoFar() {
        m_error += m_process->readAllStandardError();
        m_standardOutput += m_process->readAllStandardOutput();
        return QString::fromUtf8(m_error);
    }
    // Reads what a started run wrote, waiting up to ms for it to end; whether
    // it still runs. Runs side by side are polled in turn, so that none stops
    // on an output pipe nobody reads.
    bool poll(int ms) {
        if (isRunning())
            m_process->waitForFinished(ms);
        outputSoFar();
        return isRunning();
    }
    // The started program's process id, also after it ended.
    qint64 processId() const { return m_processId; }
    bool isRunning() const { return m_process && m_process->state() != QProcess::NotRunning; }
    // Ends a started run at once (SIGKILL), as a crash or a power cut would.
    void kill() {
        m_process->kill();
        m_process->waitForFinished(5000);
        killed = true;
    }

    QStringList wait(int timeoutMs = 120000, const Watcher &watcher = {}) {
        QProcess &process = *m_process;
        const QDeadlineTimer deadline(timeoutMs);
        bool finished = process.state() == QProcess::NotRunning;
        const bool polled = watcher || killWhen;
        while (!finished && !deadline.hasExpired()) {
            finished = process.waitForFinished(polled ? 100 : int(deadline.remainingTime()));
            outputSoFar();
            if (watcher && !finished)
                watcher(QString::fromUtf8(m_error));
            if (killWhen && !finished && killWhen(QString::fromUtf8(m_error))) {
                kill();
                finished = true;
            }
        }
        if (!finished) {
            process.kill();
            process.waitForFinished(5000);
        }
        exitedNormally = process.exitStatus() == QProcess::NormalExit;
        exitCode = process.exitCode();
        output = outputSoFar();
        printed = QString::fromUtf8(m_standardOutput);
        return QFile::exists(databasePath()) ? storedListingRows(databasePath()) : QStringList();
    }

    // How often a diagnostic or status line occurs in the output.
    int lines(const QString &text) const { return int(output.count(text)); }
    QString databasePath() const { return dir.filePath(QStringLiteral("dwz.db")); }

    QTemporaryDir dir;

private:
    std::unique_ptr<QProcess> m_process;
    qint64 m_processId = 0;
    QByteArray m_error;
    QByteArray m_standardOutput;
};
