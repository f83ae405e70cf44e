#include "export/ExportCoordinates.h"
#include "sources/ServiceEndpoints.h"
#include "startup/Application.h"
#include "startup/BrowserSanitizerOptions.h"
#include "startup/CommandLine.h"
#include "startup/ExportOnly.h"
#include "startup/HeadlessRunner.h"
#include "startup/HeadlessSession.h"
#include "startup/SharedStatus.h"
#include "startup/SimulatorProcess.h"
#include "startup/SourceCheck.h"
#include "store/StoreAddress.h"
#include "ui/MapView.h"
#include "ui/TForm1.h"
#include "ui/TForm5.h"
#include "util/SavedSettings.h"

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
    for (const QString &warning : parsed.warnings)
        printLine(warning);
    CommandLineOptions options = parsed.options;
    chooseStoreAddress(options.store);
    if (options.status) {
        QCoreApplication app(argc, argv);
        return printSharedStatus(storeAddress());
    }
    // Export without a run: no window, no browser, no network.
    if (!options.exports.isEmpty() && options.cities.isEmpty() && !options.resume) {
        QCoreApplication app(argc, argv);
        return exportWithoutRun(options.exports, options.coords, options.csvFor);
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
    // The check's searches go to a database of their own: the user's listings
    // and work list stay as they are.
    QTemporaryDir checkFolder;
    if (options.checkSources) {
        if (!checkFolder.isValid()) {
            printLine(QStringLiteral("错误：无法创建临时文件夹：") + checkFolder.errorString());
            return 1;
        }
        qputenv("QUORVANT_DB", QFile::encodeName(checkFolder.filePath(QStringLiteral("check.db"))));
        chooseStoreAddress(checkFolder.filePath(QStringLiteral("check.db")));
        prepareSourceCheck(options);
    }
    const RunInput input = inputFromOptions(options);

    if (windowless) {
        // No window and no widget: the run on its own, printing what it shows.
        HeadlessSession session;
        if (!session.open())
            return session.openFailureStatus();
        if (options.checkSources) {
            SourceCheck check(session, input, sourcesToCheck(options));
            if (options.retryPauses)
                check.setPausesAllowedInRow(*options.retryPauses);
            check.start();
            return app.exec();
        }
        session.run().setSimulated(options.simulate);
        session.view().setResumeAnswer(options.resume);
        HeadlessRunner runner(session, options.exports, exportOptionsOrSaved(options.coords, options.csvFor));
        runner.setReportFile(options.reportFile);
        runner.setClearFirst(options.clear);
        runner.setResumeOnly(options.resume);
        const int status = runner.start(input);
        return status >= 0 ? status : app.exec();
    }

    TForm1 window;
    window.setSimulated(options.simulate);
    if (!window.FormCreate())
        return 1;
    window.fillInput(input);
    if (options.coords)
        window.settingsDialog().setExportCoordinates(options.coords);
    if (options.csvFor)
        window.settingsDialog().setCsvForm(*options.csvFor);
    if (options.simulate) {
        window.setWindowTitle(SimulatorProcess::simulationTitle(window.windowTitle()));
        // The map's background comes from the simulator too: nothing goes out.
        window.mapView().setTiles(simulatorMapTiles(simulator.baseUrl()));
    }
    window.show();
    return app.exec();
}
