#include "SimulatedRun.h"

#include "CityTable.h"
#include "ListingGenerator.h"
#include "sources/TOBJTengxunAPI.h"
#include "sources/TencentPage.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <optional>

namespace {

constexpr int tencent = 5;
const QString simKey = QStringLiteral("TEST-TENCENT-KEY-42");
// Long and without a blank: not split into districts, so one pair per keyword.
const QString wholeCity = QStringLiteral("巴音郭楞蒙古自治州");

// --- Reading one answer ---------------------------------------------------------

TEST(TencentAnswer, HandsLongitudeAsXAndLatitudeAsY) {
    const TencentPage page = parseTencentPage(QStringLiteral(
        R"({"status":0,"message":"query ok","count":45,"data":[null,)"
        R"({"title":"甲店","tel":"13800138000","address":"中山路1号","location":{"lat":23.129112,"lng":113.264385}},)"
        R"({"title":"乙店","location":{"lat":23.5}},{"title":"丙店"}]})"));
    EXPECT_TRUE(page.accepted);
    EXPECT_EQ(page.count, 45);
    ASSERT_EQ(page.places.size(), 3);
    EXPECT_EQ(page.places[0].x, "113.264385");
    EXPECT_EQ(page.places[0].y, "23.129112");
    EXPECT_EQ(page.places[0].tel, "13800138000");
    EXPECT_EQ(page.places[1].x, "0") << "a missing lng reads as 0";
    EXPECT_EQ(page.places[1].y, "23.5");
    EXPECT_TRUE(page.places[2].x.isEmpty()) << "no location, no coordinates";
    EXPECT_TRUE(page.places[2].tel.isEmpty());
}

TEST(TencentAnswer, RefusesAnswersWithoutQueryOkOrData) {
    for (const char *body :
         {R"({"status":311,"message":"key格式错误"})", R"({"status":0,"message":"query ok"})",
          R"({"status":0,"message":"query ok","count":5,"data":[)", ""}) {
        const TencentPage page = parseTencentPage(QString::fromUtf8(body));
        EXPECT_FALSE(page.accepted) << body;
        EXPECT_TRUE(page.places.isEmpty()) << body;
    }
    const TencentPage empty =
        parseTencentPage(QStringLiteral(R"({"message":"query ok","count":0,"data":[]})"));
    EXPECT_TRUE(empty.accepted);
    EXPECT_EQ(empty.count, 0);
}

TEST(TencentAnswer, DiagnosticLinesMaskTheKey) {
    EXPECT_EQ(maskTencentKey(QStringLiteral("https://h/ws?keyword=a&key=SECRET123&page_size=20")),
              "https://h/ws?keyword=a&key=***&page_size=20");
    EXPECT_EQ(maskTencentKey(QStringLiteral("x?key=SECRET123")), "x?key=***");
    EXPECT_EQ(maskTencentKey(QStringLiteral("x?monkey=1")), "x?monkey=1");
}

// --- The step machine against the simulator -------------------------------------

struct TencentRun : SimulatedRun {
    explicit TencentRun(QStringList simulatorArguments)
        : SimulatedRun(tencent, simulatorArguments << QStringLiteral("--key=") + simKey) {
        view.key = simKey;
    }
    // One tick, then wait until every page started has been taken in.
    void tick() {
        driver->processDituTengxun(run.state().currentCity, run.state().currentKeyword, view.key);
        ASSERT_TRUE(driver->waitForWorkers(15000));
    }
    int tickUntilStopped(int limit) {
        int ticks = 0;
        while (running() && ticks < limit) {
            tick();
            ++ticks;
        }
        return ticks;
    }
    TOBJTengxunAPI *driver = &useDriver<TOBJTengxunAPI>();
};

TEST(TOBJTengxunAPI, LaterPagesAskWithTrailingBlankAndDistrictRegion) {
    TencentRun t({QStringLiteral("--total=45")});
    t.start(QStringLiteral("北京市"), QStringLiteral("餐饮"));
    t.run.state().currentDistrict = QStringLiteral("朝阳区");
    t.tick();
    t.tick();
    const QStringList log = t.sim.requestLog();
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0],
              "/ws/place/v1/search?keyword=%E9%A4%90%E9%A5%AE&boundary=region(%E5%8C%97%E4%BA%AC%E5%B8%82,0)"
              "&key=" +
                  simKey + "&page_size=20&page_index=1&orderby=_distance");
    EXPECT_EQ(log[1],
              "/ws/place/v1/search?keyword=%E9%A4%90%E9%A5%AE%20&boundary=region(%E5%8C%97%E4%BA%AC%E5%B8%82"
              "%E6%9C%9D%E9%98%B3%E5%8C%BA,0)&key=" +
                  simKey + "&page_size=20&page_index=2&orderby=_distance");
}

struct TotalCase {
    int total;
    int pages;
};

class TencentPagingTest : public ::testing::TestWithParam<TotalCase> {};

// The first page tells the total; one further page a tick, at most ten, and the
// pair ends on the tick after the last one was started.
TEST_P(TencentPagingTest, TakesThePagesTheTotalCallsFor) {
    const TotalCase c = GetParam();
    TencentRun t({QStringLiteral("--total=%1").arg(c.total)});
    t.start(wholeCity, QStringLiteral("餐饮"));
    EXPECT_EQ(t.tickUntilStopped(30), c.pages + 1);
    EXPECT_EQ(t.requestCount(), c.pages);
    EXPECT_EQ(t.run.state().tengxunTotal, -1);
    EXPECT_EQ(t.view.panels[0], "已完成");

    QList<OfferedListing> offered;
    QString city, district;
    splitRegion(wholeCity, &city, &district);
    for (int i = 0; i < std::min(c.total, c.pages * TOBJTengxunAPI::pageSize); ++i) {
        const SimListing l = simListing({city, district, QStringLiteral("餐饮")}, i);
        const auto asSent = [](double v) {
            return QString::number(coordinateText(v).toDouble(), 'g', 15);
        };
        offered.append({l.name, l.phone, l.address, wholeCity, QStringLiteral("餐饮 "), asSent(l.longitude),
                        asSent(l.latitude)});
    }
    EXPECT_EQ(t.stored(), acceptedListingRows(offered, QStringLiteral("数据源E"), t.dir.path()));
}

INSTANTIATE_TEST_SUITE_P(Totals, TencentPagingTest,
                         ::testing::Values(TotalCase{17, 1}, TotalCase{45, 3}, TotalCase{1000, 10}),
                         [](const auto &info) { return "Total" + std::to_string(info.param.total); });

TEST(TOBJTengxunAPI, AWrongKeyEndsThePairThroughTheWatchdog) {
    TencentRun t({});
    t.view.key = QStringLiteral("WRONG-KEY-0000");
    t.start(wholeCity, QStringLiteral("餐饮"));
    // The first tick starts the page; eleven more checks without a title fire.
    EXPECT_EQ(t.tickUntilStopped(30), 12);
    EXPECT_EQ(t.requestCount(), 1);
    EXPECT_EQ(t.view.counter, "0");
}

TEST(TOBJTengxunAPI, NothingIsHandedOverAfterTheStop) {
    TencentRun t({QStringLiteral("--fault=tencent=delay:400")});
    t.start(wholeCity, QStringLiteral("餐饮"));
    t.driver->processDituTengxun(t.run.state().currentCity, t.run.state().currentKeyword, t.view.key);
    t.run.stopBtnClick();
    ASSERT_TRUE(t.driver->waitForWorkers(3000));
    QTest::qWait(100);
    EXPECT_EQ(t.view.counter, "0");
    EXPECT_TRUE(t.stored().isEmpty());
}

TEST(TOBJTengxunAPI, GoingAwayMidRequestNeitherHangsNorHandsOver) {
    TencentRun t({QStringLiteral("--fault=tencent=delay:3000")});
    t.start(wholeCity, QStringLiteral("餐饮"));
    t.driver->processDituTengxun(t.run.state().currentCity, t.run.state().currentKeyword, t.view.key);
    QTest::qWait(100);
    QElapsedTimer clock;
    clock.start();
    t.run.setDriver(nullptr); // the driver goes, as when the window closes
    EXPECT_LT(clock.elapsed(), 1500);
    QTest::qWait(200);
    EXPECT_EQ(t.view.counter, "0");
}

} // namespace
