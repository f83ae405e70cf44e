#include "run/RunController.h"
#include "sources/ServiceEndpoints.h"
#include "startup/Application.h"
#include "startup/BrowserSanitizerOptions.h"
#include "startup/CommandLine.h"
#include "startup/ExportOnly.h"
#include "startup/HeadlessRunner.h"
#include "startup/SimulatorProcess.h"
#include "startup/SourceCheck.h"
#include "startup/WindowOptions.h"
#include "ui/MessageBox.h"
#include "ui/TForm1.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

int main(int argc, char **argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CommandLineParse parsed = parseCommandLine(arguments);
    if (parsed.helpRequested) {
        printLine(parsed.helpText);
        return 0;
    }
    if (!parsed.error.isEmpty()) {
        printLine(parsed.error);
        printLine(QStringLiteral("Try --help."));
        return 1;
    }
    CommandLineOptions options = parsed.options;
    // Export without a run: no window, no browser, no network.
    if (!options.exports.isEmpty() && options.cities.isEmpty() && !options.resume) {
        QCoreApplication app(argc, argv);
        return exportWithoutRun(options.exports, options.coords);
    }
    const bool windowless = options.headless || options.checkSources;

    prepareApplication(windowless);
    QApplication app(argc, argv);
    configureApplication();

    // Declared after the application, so the simulator goes before it.
    SimulatorProcess simulator;
    if (options.simulate) {
        QString error;
        if (!simulator.start(QCoreApplication::applicationDirPath(), &error)) {
            printLine(error);
            return 1;
        }
        simulator.useForAllServices();
        printLine(QStringLiteral("模拟服务：") + simulator.baseUrl());
        // Tianditu without a key keeps to the keyless search.
        if (options.key.isEmpty() && options.source != sourceNumber(SourceId::Tianditu))
            options.key = SimulatorProcess::tencentKey();
    }
    // A --service given as well still wins for its service.
    for (const QString &service : options.services) {
        const auto override = ServiceEndpoints::parseOverride(service);
        ServiceEndpoints::instance().setOverride(override.name, override.url);
    }
    if (windowless) {
        // Nothing may wait for a click: messages go to standard error.
        MessageBox::setHook([](MessageBox::Kind kind, const QString &text) {
            printLine(
                (kind == MessageBox::Kind::Critical ? QStringLiteral("错误：") : QStringLiteral("提示：")) +
                text);
        });
    }
    // The check's searches go to a database of their own: the user's listings
    // and work list stay as they are.
    QTemporaryDir checkFolder;
    if (options.checkSources) {
        if (!checkFolder.isValid()) {
            printLine(QStringLiteral("错误：无法创建临时文件夹：") + checkFolder.errorString());
            return 1;
        }
        qputenv("QUORVANT_DB", QFile::encodeName(checkFolder.filePath(QStringLiteral("check.db"))));
        prepareSourceCheck(options);
    }

    TForm1 window;
    window.setHeadless(windowless);
    if (!window.FormCreate())
        return 1;
    applyOptions(window, options);
    if (options.simulate)
        window.setWindowTitle(SimulatorProcess::simulationTitle(window.windowTitle()));

    if (options.checkSources) {
        SourceCheck check(window, sourcesToCheck(options));
        if (options.retryPauses)
            check.setPausesAllowedInRow(*options.retryPauses);
        MessageBox::setHook([&check](MessageBox::Kind, const QString &text) { check.noteMessage(text); });
        check.start();
        return app.exec();
    }
    if (options.headless) {
        window.setResumeAnswer(options.resume);
        HeadlessRunner runner(window, options.exports);
        runner.setReportFile(options.reportFile);
        runner.setClearFirst(options.clear);
        runner.setResumeOnly(options.resume);
        const int status = runner.start();
        return status >= 0 ? status : app.exec();
    }
    window.show();
    return app.exec();
}
