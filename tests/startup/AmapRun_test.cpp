#include "ListingRows.h"
#include "RunHarness.h"
#include "SimServer.h"
#include "sources/AmapSettings.h"

#include "ListingGenerator.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A run on source 1 in the real engine against the simulator in this process.
class AmapRunTest : public ::testing::Test, protected RunHarness {
protected:
    void SetUp() override {
        ASSERT_TRUE(sim.isRunning()) << qPrintable(sim.error());
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUORVANT_SOURCE_DIR "/runtime/cef_300_percent.pak"),
                                workspace.filePath(QStringLiteral("cef_300_percent.pak"))));
        pointServiceAt(QStringLiteral("amapApi"), sim.baseUrl());
        pointServiceAt(QStringLiteral("amapWeb"), sim.baseUrl());
        AmapSettings::setOverride(QStringLiteral("mapsim-key"), QString());
        ASSERT_TRUE(attachBrowser());
    }
    void TearDown() override { AmapSettings::setOverride(QString(), QString()); }

    // Starts the run and waits for its end, with ticks of tickMs.
    bool collect(const QString &cities, const QString &keyword, int tickMs) {
        start(SourceId::Amap, cities, keyword);
        run.timer().setInterval(tickMs);
        return running() && waitForEnd(120000);
    }

    // What intake keeps of the simulator's listings for these searches, as the
    // page reports them: the address with district and city, the coordinates as
    // script numbers.
    QStringList expectedRows(const QList<SimQuery> &queries) {
        QList<OfferedListing> offered;
        for (const SimQuery &query : queries) {
            for (int i = 0; i < total; ++i) {
                const SimListing l = simListing(query, i);
                offered.append({l.name, l.phone, l.address, query.city, query.keyword + u' ',
                                scriptNumber(l.longitude), scriptNumber(l.latitude)});
            }
        }
        return acceptedListingRows(offered, QStringLiteral("数据源A"), scratch.path());
    }
    static QString scriptNumber(double value) {
        return QString::number(coordinateText(value).toDouble(), 'g', 15);
    }

    static constexpr int total = 60;
    SimServer sim{{QStringLiteral("--total=%1").arg(total)}};
    QTemporaryDir scratch;
};

TEST_F(AmapRunTest, TwoCitiesCollectEveryListingAndTheRunEnds) {
    // A short tick keeps the watchdog's 31 still ticks short.
    ASSERT_TRUE(collect(QStringLiteral("南京市\n杭州市"), QStringLiteral("餐饮"), 300));
    EXPECT_EQ(view.panels[0], "已完成");
    EXPECT_EQ(storedListingRows(workspace.databasePath()),
              expectedRows({{QStringLiteral("南京市"), QString(), QStringLiteral("餐饮")},
                            {QStringLiteral("杭州市"), QString(), QStringLiteral("餐饮")}}));
    // Every listing links to its place page.
    QHash<QString, QString> links;
    for (const QString &city : {QStringLiteral("南京市"), QStringLiteral("杭州市")}) {
        for (int i = 0; i < total; ++i) {
            const SimListing listing = simListing({city, QString(), QStringLiteral("餐饮")}, i);
            links.insert(listing.name, sim.baseUrl() + QStringLiteral("/place/") + listing.id);
        }
    }
    ASSERT_GT(run.intake().filledRows(), 0);
    for (int row = 1; row <= run.intake().filledRows(); ++row)
        EXPECT_EQ(run.grid().cell(row, 10), links.value(run.grid().cell(row, 2)));
    EXPECT_FALSE(sim.requestLog().join('\n').contains(QStringLiteral("/v3/config/district")));
}

TEST_F(AmapRunTest, BigCityIsSearchedAreaByArea) {
    // The areas must have arrived by the tick after the area search: the
    // source's own tick leaves them time.
    ASSERT_TRUE(collect(QStringLiteral("广州市"), QStringLiteral("餐饮"), 1500));
    EXPECT_EQ(view.panels[0], "已完成");
    QList<SimQuery> areas;
    for (const QString &area :
         {QStringLiteral("天河中心"), QStringLiteral("天河新城"), QStringLiteral("越秀中心"),
          QStringLiteral("越秀新城"), QStringLiteral("海珠区")})
        areas.append({QStringLiteral("广州市"), area, QStringLiteral("餐饮")});
    EXPECT_EQ(storedListingRows(workspace.databasePath()), expectedRows(areas));
    const QString log = sim.requestLog().join('\n');
    EXPECT_TRUE(log.contains(QStringLiteral("/v3/config/district?")));
    EXPECT_TRUE(log.contains(QStringLiteral("/v3/place/around?")));
}

} // namespace
