#pragma once

#include "FakeRunView.h"
#include "QtPrinters.h"
#include "TestWorkspace.h"
#include "browser/HiddenBrowser.h"
#include "collect/CapturedRequestList.h"
#include "collect/RunController.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QWebEnginePage>
#include <gtest/gtest.h>
#include <memory>

// A hidden browser on a run with a fake window, in a temporary working folder.
class BrowserFixture : public ::testing::Test {
protected:
    void SetUp() override {
        run.dbconn().initDB();
        browser = std::make_unique<HiddenBrowser>(run, captured, nullptr);
        // The first page, about:blank, is loading already.
        ASSERT_TRUE(waitForLoad());
    }
    void TearDown() override {
        browser.reset();
        // The network service writes its state into the cache folder once the
        // profile is gone; the working folder can be removed after that.
        [[maybe_unused]] const bool flushed = QTest::qWaitFor(
            [this] { return QFile::exists(workspace.filePath("cache/Network Persistent State")); }, 2000);
    }

    RunState &state() { return run.state(); }

    // Waits for the next load end; false on time-out.
    bool waitForLoad() {
        QSignalSpy spy(browser.get(), &HiddenBrowser::loadEnded);
        return spy.wait(10000);
    }
    // Loads url and waits until its load has ended; the load's outcome.
    bool load(const QString &url) {
        QSignalSpy spy(browser.get(), &HiddenBrowser::loadEnded);
        browser->navigate(url);
        if (!spy.wait(10000))
            return false;
        return spy.first().first().toBool();
    }
    // Writes a page into the working folder and loads it.
    bool loadPage(const QString &name, const QByteArray &html) {
        QFile file(workspace.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(html) != html.size())
            return false;
        file.close();
        return load(QUrl::fromLocalFile(file.fileName()).toString());
    }
    // Runs a script in the main frame and returns its result.
    QVariant evaluate(const QString &script) {
        QVariant result;
        bool done = false;
        browser->page()->runJavaScript(script, [&](const QVariant &value) {
            result = value;
            done = true;
        });
        if (!QTest::qWaitFor([&] { return done; }, 10000))
            ADD_FAILURE() << "no result from " << script.toStdString();
        return result;
    }

    TestWorkspace workspace;
    FakeRunView view;
    FakePage page;
    RunController run{view, page, workspace.databasePath()};
    CapturedRequestList captured;
    std::unique_ptr<HiddenBrowser> browser;
};
