#include "startup/HeadlessRunner.h"

#include "browser/HiddenBrowser.h"
#include "collect/RunProgress.h"
#include "export/ListingExport.h"
#include "run/RunController.h"
#include "ui/TForm1.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSaveFile>
#include <QTimer>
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

HeadlessRunner::HeadlessRunner(TForm1 &window, QStringList exportFiles, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_exportFiles(std::move(exportFiles)) {
    connect(&window, &TForm1::statusTextChanged, this, [](int panel, const QString &text) {
        if (panel == 0 || (panel == 1 && !text.isEmpty()))
            printLine(QStringLiteral("[%1] %2").arg(panel).arg(text));
    });
    RunController &run = window.controller();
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
        RunController &stopped = m_window.controller();
        printLine(summaryText(stopped.lastSummary()));
        const int exportStatus =
            exportAll(stopped.dbconn().databasePath(), m_exportFiles, m_window.exportOptions());
        const bool reported = writeReport();
        // What was collected is exported either way; a failed export or an error
        // says more than the refusal.
        if (m_failed || exportStatus != 0 || !reported)
            finish(1);
        else
            finish(m_refused ? refusedStatus : 0);
    });
    // The message itself is printed by the window's message box, which prints
    // without a window. An error in a run stops it, and the stop ends the
    // program; one outside a run ends it here.
    connect(&run, &RunController::errorOccurred, this, [this, &run] {
        m_failed = true;
        if (!run.isRunning())
            finish(1);
    });
}

int HeadlessRunner::start() {
    RunController &run = m_window.controller();
    if (m_clearFirst) {
        try {
            if (!run.clearStoredListings())
                return 1;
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
    waitForFirstPage(m_window);
    m_window.caijiClick();
    if (m_finished)
        return 1;
    if (!m_window.isStopEnabled())
        return 2;
    return -1;
}

void waitForFirstPage(TForm1 &window) {
    // The browser opens about:blank when it is created. A run started before that
    // load has ended would see its late load end as the first page of the run.
    constexpr int firstPageTimeoutMs = 10000;
    HiddenBrowser *browser = window.browser();
    if (!browser || (browser->hasLoadedOnce() && !browser->isLoading()))
        return;
    QEventLoop loop;
    QObject::connect(browser, &HiddenBrowser::loadEnded, &loop, &QEventLoop::quit);
    QTimer::singleShot(firstPageTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
}

bool HeadlessRunner::writeReport() {
    if (m_reportFile.isEmpty())
        return true;
    QSaveFile file(m_reportFile);
    if (file.open(QIODevice::WriteOnly) &&
        file.write(summaryJson(m_window.controller().lastSummary())) >= 0 && file.commit())
        return true;
    printLine(QStringLiteral("错误：无法写入报告 %1：%2").arg(m_reportFile, file.errorString()));
    return false;
}

void HeadlessRunner::finish(int status) {
    if (m_finished)
        return;
    m_finished = true;
    if (m_window.isStopEnabled())
        m_window.controller().stopBtnClick();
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
