#include "ListingRows.h"
#include "RunHarness.h"
#include "SimServer.h"
#include "sources/amap/AmapSettings.h"
#include "store/DBconn.h"

#include "ListingGenerator.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QSignalSpy>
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
    // The API script's address carries the key: the engine keeps no copy of it on disk.
    QDirIterator files(workspace.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly)) {
            EXPECT_FALSE(file.readAll().contains("mapsim-key")) << file.fileName().toStdString();
        }
    }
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

// A service that stops giving pages before the count it stated (AMap's Web
// service serves 200 of a query) has cut the search: what it gave is kept,
// and the search is named as one that may hold more.
TEST_F(AmapRunTest, ASearchThatRunsOutBeforeItsCountIsNamedAsCut) {
    ASSERT_TRUE(sim.configure(QStringLiteral("amap-cap"), QStringLiteral("50")).isEmpty());
    ASSERT_TRUE(collect(QStringLiteral("南京市"), QStringLiteral("餐饮"), 300));
    EXPECT_EQ(view.panels[0], "已完成");
    ASSERT_TRUE(view.summary);
    EXPECT_EQ(view.summary->cappedSearches, QStringList{QStringLiteral("南京市 餐饮")});
    QList<OfferedListing> offered;
    for (int i = 0; i < 50; ++i) {
        const SimListing l = simListing({QStringLiteral("南京市"), QString(), QStringLiteral("餐饮")}, i);
        offered.append({l.name, l.phone, l.address, QStringLiteral("南京市"), QStringLiteral("餐饮 "),
                        scriptNumber(l.longitude), scriptNumber(l.latitude)});
    }
    EXPECT_EQ(storedListingRows(workspace.databasePath()),
              acceptedListingRows(offered, QStringLiteral("数据源A"), scratch.path()));
}

// An error of the moment is no city without listings: the page is asked for
// again after a pause, and every listing still arrives.
TEST_F(AmapRunTest, AnErrorOfTheMomentLosesNothing) {
    ASSERT_EQ(sim.configure(QStringLiteral("fault"), QStringLiteral("amap=error:GATEWAY_TIMEOUT:1@1")),
              QString());
    ASSERT_TRUE(collect(QStringLiteral("南京市"), QStringLiteral("餐饮"), 300));
    EXPECT_EQ(view.panels[0], "已完成") << sim.requestLog().join('\n').toStdString();
    EXPECT_EQ(storedListingRows(workspace.databasePath()),
              expectedRows({{QStringLiteral("南京市"), QString(), QStringLiteral("餐饮")}}));
    EXPECT_TRUE(sim.requestLog().join('\n').count(QStringLiteral("page=1&")) >= 2)
        << "the refused page was asked for again";
}

struct AmapRefusalCase {
    const char *fault;
    const char *message; // the start of what the user is told
};

class AmapRefusalTest : public AmapRunTest, public ::testing::WithParamInterface<AmapRefusalCase> {};

// A refused key or an API script that does not load is no city without
// listings: the run stops at once with the reason, the search kept.
TEST_P(AmapRefusalTest, StopsWithTheReason) {
    ASSERT_EQ(
        sim.configure(QStringLiteral("fault"), QStringLiteral("amap=") + QString::fromUtf8(GetParam().fault)),
        QString());
    QSignalSpy refused(&run, &RunController::runRefused);
    ASSERT_TRUE(collect(QStringLiteral("南京市\n杭州市"), QStringLiteral("餐饮"), 300));
    ASSERT_EQ(refused.size(), 1);
    const QString message = refused[0][0].toString();
    EXPECT_TRUE(message.startsWith(QString::fromUtf8(GetParam().message))) << message.toStdString();
    EXPECT_EQ(view.panels[0], QStringLiteral("已停止：") + message);
    QStringList pending;
    while (const std::optional<QStringList> entry = takeNextKeyword(run.dbconn()))
        pending.append(entry->value(0));
    EXPECT_EQ(pending, (QStringList{QStringLiteral("南京市@@@@@@餐饮"), QStringLiteral("杭州市@@@@@@餐饮")}));
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, AmapRefusalTest,
    ::testing::Values(
        AmapRefusalCase{"error:INVALID_USER_KEY", "高德地图 Key 或安全密钥不可用（INVALID_USER_KEY）："},
        AmapRefusalCase{"error:DAILY_QUERY_OVER_LIMIT",
                        "高德地图 Key 今日调用量已用完（DAILY_QUERY_OVER_LIMIT）：请明天继续"},
        AmapRefusalCase{"keyscript", "高德地图 JS API 脚本未能加载（KEY_SCRIPT_NOT_LOADED）："},
        AmapRefusalCase{
            "error:IP_QUERY_OVER_LIMIT",
            "高德地图 本机 IP 的请求量超限，已被高德封停（IP_QUERY_OVER_LIMIT）：封停不会自动解除"}),
    [](const auto &info) {
        std::string name = info.param.fault;
        return name.substr(name.find(':') + 1);
    });

} // namespace
