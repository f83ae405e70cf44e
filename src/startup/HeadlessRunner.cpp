#include "startup/HeadlessRunner.h"

#include "export/ListingExport.h"
#include "run/RunController.h"
#include "run/RunProgress.h"
#include "startup/HeadlessSession.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <cstdio>

void printLine(const QString &line, std::FILE *stream) {
    // Lines carry typed names and listings from the services: a control character
    // among them (an escape sequence, say) must not reach the terminal as one.
    QString shown = line;
    for (QChar &c : shown) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\n' && u != u'\t') || (u >= 0x7F && u < 0xA0))
            c = QChar::ReplacementCharacter;
    }
    const QByteArray utf8 = shown.toUtf8() + '\n';
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stream);
    std::fflush(stream);
}

HeadlessRunner::HeadlessRunner(HeadlessSession &session, QStringList exportFiles, ExportOptions exportOptions,
                               QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_exportFiles(std::move(exportFiles))
    , m_exportOptions(std::move(exportOptions)) {
    RunController &run = session.run();
    connect(&run, &RunController::searchFinished, this,
            [&run](int index, int total, const QString &city, const QString &district, const QString &keyword,
                   qint64 accepted) {
                printLine(QStringLiteral("[%1/%2] %3 %4 %5: %6 | %7")
                              .arg(index)
                              .arg(total)
                              .arg(city, district, keyword)
                              .arg(accepted)
                              .arg(runTotalsText(run.progress())));
            });
    connect(&run, &RunController::runRefused, this, [this] { m_refused = true; });
    connect(&run, &RunController::runStopped, this, [this] {
        RunController &stopped = m_session.run();
        printLine(summaryText(stopped.lastSummary()));
        const int exportStatus = exportAll(stopped.dbconn().address(), m_exportFiles, m_exportOptions);
        const bool reported = writeReport();
        // What was collected is exported either way; a failed export or an error
        // says more than the refusal.
        // Exit 0 says the work list is done; searches left make it 1 (3 when a
        // service refused).
        if (m_failed || exportStatus != 0 || !reported)
            finish(1);
        else if (m_refused)
            finish(refusedStatus);
        else
            finish(stopped.lastSummary().completed ? 0 : 1);
    });
    // The message itself is printed by the session. An error in a run stops it,
    // and the stop ends the program; one outside a run ends it here.
    connect(&run, &RunController::errorOccurred, this, [this, &run] {
        m_failed = true;
        if (!run.isRunning())
            finish(1);
    });
}

int HeadlessRunner::start(const RunInput &input) {
    RunController &run = m_session.run();
    if (m_clearFirst) {
        try {
            // Refused (others at work on the store, the message is out): a
            // refused start. A failure raises and ends in 1 below.
            if (!run.clearStoredListings())
                return 2;
        } catch (const std::exception &e) {
            printLine(QStringLiteral("错误：") + QString::fromUtf8(e.what()));
            return 1;
        }
    }
    if (m_resumeOnly) {
        int left = 0;
        try {
            left = run.dbconn().leftoverSearches();
        } catch (const std::exception &e) {
            printLine(QStringLiteral("错误：") + QString::fromUtf8(e.what()));
            return 1;
        }
        if (left == 0) {
            printLine(QStringLiteral("提示：没有未完成的采集可以继续"));
            return 2;
        }
    }
    m_session.waitForFirstPage();
    run.guarded([&] { run.caijiClick(input); });
    // On a shared store the start is decided once the store has answered:
    // the facts a start needs, then the new work list (which may be refused).
    while (!m_finished && (run.phase() == RunPhase::Opening ||
                           (run.isRunning() && run.phase() == RunPhase::Starting)))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (m_finished)
        return 1;
    if (!run.isRunning())
        return 2;
    return -1;
}

bool HeadlessRunner::writeReport() {
    if (m_reportFile.isEmpty())
        return true;
    QSaveFile file(m_reportFile);
    if (file.open(QIODevice::WriteOnly) && file.write(summaryJson(m_session.run().lastSummary())) >= 0 &&
        file.commit())
        return true;
    printLine(QStringLiteral("错误：无法写入报告 %1：%2").arg(m_reportFile, file.errorString()));
    return false;
}

void HeadlessRunner::finish(int status) {
    if (m_finished)
        return;
    m_finished = true;
    if (m_session.run().isRunning())
        m_session.run().stopBtnClick();
    QCoreApplication::exit(status);
}

int HeadlessRunner::exportAll(const QString &databasePath, const QStringList &files,
                              const ExportOptions &options) {
    int status = 0;
    for (const QString &file : files) {
        const ExportResult result = exportListings(databasePath, file, options);
        if (result.ok()) {
            printLine(exportSuccessText(result, file));
        } else {
            printLine(result.error);
            status = 1;
        }
    }
    return status;
}
