#pragma once

#include "FakeRunView.h"
#include "HeadlessRun.h"
#include "ListingRows.h"
#include "SimServer.h"
#include "TestWorkspace.h"
#include "browser/HiddenBrowser.h"
#include "browser/JqliteLibrary.h"
#include "collect/CapturedRequestList.h"
#include "collect/InputParsing.h"
#include "collect/RunController.h"
#include "places/DistrictExpansion.h"
#include "places/DivisionList.h"
#include "sources/ServiceEndpoints.h"
#include "util/FileHelpers.h"

#include "ListingGenerator.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <gtest/gtest.h>
#include <memory>

// The hidden browser as a page for the run.
class BrowserPage : public PageHost {
public:
    HiddenBrowser *browser = nullptr;

    bool browserExists() const override { return browser != nullptr; }
    void navigate(const QString &url) override { browser->navigate(url); }
    void executeScript(const QString &script) override { browser->executeScript(script); }
    QString readJqlite() override { return ::readJqlite().value_or(QString()); }
};

// A run of one web-page source in the real engine against the simulator in this
// process: two cities searched district by district (counties left out), one
// keyword with two result pages per search.
class TOBJPageRunTest : public ::testing::Test {
protected:
    static constexpr int total = 12;

    void SetUp() override {
        ASSERT_TRUE(sim.isRunning()) << qPrintable(sim.error());
        ASSERT_TRUE(saveResourceToFile(QStringLiteral("cityarea"), QStringLiteral("prd"), divisionFile()));
        run.setDivisionFile(divisionFile());
        run.dbconn().initDB();
        view.optCountyLevel = false;
        browser = std::make_unique<HiddenBrowser>(run, captured, nullptr);
        page.browser = browser.get();
        // The run starts once the browser has shown its first, blank page.
        QSignalSpy firstLoad(browser->page(), &QWebEnginePage::loadFinished);
        ASSERT_TRUE(firstLoad.wait(20000));
    }
    void TearDown() override {
        page.browser = nullptr;
        browser.reset();
        ServiceEndpoints::instance().clearOverrides();
    }

    // Starts the run on the source and waits for its end, with ticks of tickMs.
    bool collect(int source, const QString &serviceName, int tickMs) {
        ServiceEndpoints::instance().setOverride(serviceName, sim.baseUrl());
        view.source = source;
        view.cityText = cities.join(u'\n');
        view.keywordText = keyword;
        run.caijiClick();
        run.timer().setInterval(tickMs);
        return view.stopEnabled && QTest::qWaitFor([this] { return !view.stopEnabled; }, 240000);
    }

    // The searches of the run in their order: each city, then its districts.
    QList<SimQuery> searches() {
        QList<SimQuery> queries;
        const std::optional<QStringList> lines = loadDivisionLines(divisionFile());
        EXPECT_TRUE(lines.has_value());
        for (const QString &city : cities) {
            queries.append({city, QString(), keyword});
            for (const QString &district :
                 getDistrictsOfCity(cityShortName(city), lines.value_or(QStringList()), false))
                queries.append({city, district, keyword});
        }
        return queries;
    }

    // What intake keeps of the simulator's listings for these searches.
    QStringList expectedRows(const QList<SimQuery> &queries, const QString &sourceLabel) {
        QList<OfferedListing> offered;
        for (const SimQuery &query : queries) {
            for (int i = 0; i < total; ++i) {
                const SimListing l = simListing(query, i);
                offered.append(
                    {l.name, l.phone, l.address, query.city, query.keyword + u' ', QString(), QString()});
            }
        }
        return acceptedListingRows(offered, sourceLabel, scratch.path());
    }
    // The same run by the program itself, `quorvant --headless`, at the source's
    // own pace; returns the listings it kept.
    QStringList collectHeadless(HeadlessRun &headless, const QString &source, const QString &serviceName) {
        QStringList arguments{QStringLiteral("--source=") + source, QStringLiteral("--no-county"),
                              QStringLiteral("--keyword=") + keyword,
                              QStringLiteral("--service=%1=%2").arg(serviceName, sim.baseUrl())};
        for (const QString &city : cities)
            arguments << QStringLiteral("--city=") + city;
        return headless.run(arguments, 240000);
    }
    QStringList storedRows() { return storedListingRows(workspace.databasePath()); }
    QString divisionFile() const { return scratch.filePath(QStringLiteral("cityarea.txt")); }

    QStringList cities{QStringLiteral("莱芜市"), QStringLiteral("鹤壁市")};
    const QString keyword = QStringLiteral("餐饮");
    SimServer sim{{QStringLiteral("--total=%1").arg(total)}};
    TestWorkspace workspace;
    QTemporaryDir scratch;
    FakeRunView view;
    BrowserPage page;
    RunController run{view, page, workspace.databasePath()};
    CapturedRequestList captured;
    std::unique_ptr<HiddenBrowser> browser;
};
