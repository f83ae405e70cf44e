#pragma once

#include "QtPrinters.h"
#include "RunHarness.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

// A hidden browser on a run with a fake window, in a temporary working folder.
// The run drives a recording page; the tests drive the browser directly.
class BrowserFixture : public ::testing::Test, protected RunHarness {
protected:
    void SetUp() override {
        // In a panel, as the window holds it (a headless run has no view at all).
        browser = std::make_unique<HiddenBrowser>(run, captured, &panel);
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
    // Runs a script in the main frame, among the page's own scripts, and returns
    // its result.
    QVariant evaluate(const QString &script) { return evaluateIn(QWebEngineScript::MainWorld, script); }
    // The same beside the drivers' scripts, in the program's own world.
    QVariant evaluateInAppWorld(const QString &script) {
        return evaluateIn(QWebEngineScript::ApplicationWorld, script);
    }
    QVariant evaluateIn(quint32 world, const QString &script) {
        QVariant result;
        bool done = false;
        browser->page()->runJavaScript(script, world, [&](const QVariant &value) {
            result = value;
            done = true;
        });
        if (!QTest::qWaitFor([&] { return done; }, 10000))
            ADD_FAILURE() << "no result from " << script.toStdString();
        return result;
    }

    QWidget panel;
};
