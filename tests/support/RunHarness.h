#pragma once

#include "FakeRunView.h"
#include "TestWorkspace.h"
#include "browser/HiddenBrowser.h"
#include "collect/CapturedRequestList.h"
#include "run/RunController.h"
#include "sources/SourceDriver.h"

#include <QStringList>
#include <memory>

// The page a harness run drives. Without a browser it records every navigation
// and script and hands out `library` as the script library; with the hidden
// browser attached it passes everything on to the real page.
class HarnessPage : public FakePage {
public:
    HiddenBrowser *browser = nullptr;

    bool browserExists() const override { return browser || exists; }
    void navigate(const QString &url) override;
    void executeScript(const QString &script) override;
    void executeHostPageScript(const QString &script) override;
    QString readJqlite() override;
    void probe(const std::function<void(const PageRequests &)> &answered) override;
};

// A collection run for a test: the run controller on a fake window, in a
// temporary working folder with its own dwz.db and the bundled division list,
// driving a recording page or the real hidden browser. Services can be pointed
// at a simulator for the harness's life. Every test that needs a run builds it
// here.
class RunHarness {
public:
    RunHarness();
    ~RunHarness();
    RunHarness(const RunHarness &) = delete;
    RunHarness &operator=(const RunHarness &) = delete;

    // Every service, or one, answers from baseUrl until the harness goes.
    void pointServicesAt(const QString &baseUrl);
    void pointServiceAt(const QString &service, const QString &baseUrl);

    // Creates the hidden browser on this run and waits for its first, blank
    // page; from then on the run drives real pages. False when it never loaded.
    bool attachBrowser(CapturedRequestList &capture);
    bool attachBrowser() { return attachBrowser(captured); }

    // The start button with these boxes and this source. The run timer keeps
    // going; stopTimer() hands the ticks to the test.
    void start(SourceId source, const QString &cities, const QString &keywords);
    void stopTimer() { run.timer().stop(); }
    // Waits until the run has stopped by itself; false on time-out.
    bool waitForEnd(int timeoutMs);
    bool running() const { return run.isRunning(); }

    // Puts a driver of the test's own making in place of the factory's.
    template <typename Driver, typename... Args> Driver &useDriver(Args &&...args) {
        auto driver = std::make_unique<Driver>(run, std::forward<Args>(args)...);
        Driver &made = *driver;
        run.setDriver(std::move(driver));
        return made;
    }

    RunState &state() { return run.state(); }
    // The listings in ditudata, committed first.
    QStringList stored();

    QString folder() const { return workspace.path(); }
    QString filePath(const QString &name) const { return workspace.filePath(name); }
    QString databasePath() const { return workspace.databasePath(); }
    QString divisionFile() const { return workspace.filePath(QStringLiteral("cityarea.txt")); }

    TestWorkspace workspace;
    FakeRunView view;
    HarnessPage page;
    CapturedRequestList captured;
    RunController run{view, page, workspace.databasePath()};
    std::unique_ptr<HiddenBrowser> browser;
};
