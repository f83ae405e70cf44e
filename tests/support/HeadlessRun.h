#pragma once

#include "ListingRows.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>

#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <functional>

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
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUORVANT_DB"), databasePath());
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("quorvant.memo.debug=true"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(dir.path());
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(QStringLiteral(QUORVANT_EXE), QStringList{QStringLiteral("--headless")} + arguments);
        QByteArray error;
        QByteArray standardOutput;
        const QDeadlineTimer deadline(timeoutMs);
        bool finished = false;
        const bool polled = watcher || killWhen;
        killed = false;
        while (!finished && !deadline.hasExpired()) {
            finished = process.waitForFinished(polled ? 100 : int(deadline.remainingTime()));
            error += process.readAllStandardError();
            standardOutput += process.readAllStandardOutput();
            if (watcher && !finished)
                watcher(QString::fromUtf8(error));
            if (killWhen && !finished && killWhen(QString::fromUtf8(error))) {
                process.kill();
                finished = process.waitForFinished(5000);
                killed = true;
            }
        }
        if (!finished) {
            process.kill();
            process.waitForFinished(5000);
        }
        exitedNormally = process.exitStatus() == QProcess::NormalExit;
        exitCode = process.exitCode();
        output = QString::fromUtf8(error + process.readAllStandardError());
        printed = QString::fromUtf8(standardOutput + process.readAllStandardOutput());
        return QFile::exists(databasePath()) ? storedListingRows(databasePath()) : QStringList();
    }

    // How often a diagnostic or status line occurs in the output.
    int lines(const QString &text) const { return int(output.count(text)); }
    QString databasePath() const { return dir.filePath(QStringLiteral("dwz.db")); }

    QTemporaryDir dir;
};
