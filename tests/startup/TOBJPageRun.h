#pragma once

#include "HeadlessRun.h"
#include "ListingRows.h"
#include "RunHarness.h"
#include "SimServer.h"
#include "collect/InputParsing.h"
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

// A run of one web-page source in the real engine against the simulator in this
// process: two cities searched district by district (counties left out), one
// keyword with two result pages per search.
class TOBJPageRunTest : public ::testing::Test, protected RunHarness {
protected:
    static constexpr int total = 12;

    void SetUp() override {
        ASSERT_TRUE(sim.isRunning()) << qPrintable(sim.error());
        view.optCountyLevel = false;
        // The run starts once the browser has shown its first, blank page.
        ASSERT_TRUE(attachBrowser());
    }

    // Starts the run on the source and waits for its end, with ticks of tickMs.
    bool collect(int source, const QString &serviceName, int tickMs) {
        pointServiceAt(serviceName, sim.baseUrl());
        start(*sourceFromNumber(source), cities.join(u'\n'), keyword);
        run.timer().setInterval(tickMs);
        return running() && waitForEnd(240000);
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
    QStringList storedRows() { return storedListingRows(databasePath()); }

    QStringList cities{QStringLiteral("莱芜市"), QStringLiteral("鹤壁市")};
    const QString keyword = QStringLiteral("餐饮");
    SimServer sim{{QStringLiteral("--total=%1").arg(total)}};
    QTemporaryDir scratch;
};
