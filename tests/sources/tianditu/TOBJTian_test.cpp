#include "../SimulatedRun.h"

#include "ListingGenerator.h"
#include "sources/tianditu/TOBJTian.h"
#include "sources/tianditu/TiandituPage.h"
#include "store/DBconn.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

constexpr int tianditu = 7;

// --- Reading one answer ---------------------------------------------------------

struct LonLatCase {
    const char *text;
    bool split;
    const char *longitude;
    const char *latitude;
};

class LonLatTest : public ::testing::TestWithParam<LonLatCase> {};

TEST_P(LonLatTest, SplitsIntoExactlyTwoPieces) {
    const LonLatCase &c = GetParam();
    QString longitude, latitude;
    EXPECT_EQ(splitLonLat(QString::fromUtf8(c.text), &longitude, &latitude), c.split);
    EXPECT_EQ(longitude, QString::fromUtf8(c.longitude));
    EXPECT_EQ(latitude, QString::fromUtf8(c.latitude));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, LonLatTest,
    ::testing::Values(LonLatCase{"113.264385 23.129112", true, "113.264385", "23.129112"},
                      LonLatCase{"113.2  23.1", true, "113.2", "23.1"},
                      // one pass leaves two blanks: three pieces
                      LonLatCase{"113.2   23.1", false, "", ""}, LonLatCase{"113.2", false, "", ""},
                      LonLatCase{"113.2 23.1 0", false, "", ""}, LonLatCase{"", false, "", ""},
                      // the documented search's form
                      LonLatCase{"113.264385,23.129112", true, "113.264385", "23.129112"},
                      LonLatCase{"113.2, 23.1", true, "113.2", "23.1"}, LonLatCase{"113.2,", false, "", ""},
                      LonLatCase{"113 .2,23.1", false, "", ""}, LonLatCase{"113.2,23.1,0", false, "", ""}));

TEST(TiandituAnswer, TakesEveryPoiInOrderSkippingNullsAndMissingMembers) {
    const QList<TiandituPoi> pois = parseTiandituPois(QStringLiteral(
        R"({"count":"3","pois":[null,{"name":"甲店 ","phone":"020-1234567","address":"中山路1号","lonlat":"113.1 23.2"},)"
        R"({"name":"乙店","phone":null,"lonlat":"113.1   23.2"},{"name":12,"address":"丙路"}]})"));
    ASSERT_EQ(pois.size(), 3);
    EXPECT_EQ(pois[0].name, "甲店 ");
    EXPECT_EQ(pois[0].phone, "020-1234567");
    EXPECT_EQ(pois[0].address, "中山路1号");
    EXPECT_EQ(pois[0].longitude, "113.1");
    EXPECT_EQ(pois[0].latitude, "23.2");
    EXPECT_EQ(pois[1].name, "乙店");
    EXPECT_TRUE(pois[1].phone.isEmpty());
    EXPECT_TRUE(pois[1].longitude.isEmpty());
    EXPECT_EQ(pois[2].name, "12");
    EXPECT_EQ(pois[2].address, "丙路");
}

TEST(TiandituAnswer, AnswersWithoutPoisGiveNothing) {
    for (const char *body : {"", "{\"pois\":[", "{\"pois\":[]}", "{\"pois\":{}}", "{\"status\":{}}", "[1,2]"})
        EXPECT_TRUE(parseTiandituPois(QString::fromUtf8(body)).isEmpty()) << body;
}

// --- The step machine against the simulator -------------------------------------

struct TianRun : SimulatedRun {
    explicit TianRun(const QStringList &simulatorArguments)
        : SimulatedRun(tianditu, simulatorArguments) {}
    // One tick, then wait for its answer.
    void tick() {
        tian.processDitu();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !tian.requestInFlight(); }, 15000));
    }
    TOBJTian &tian = useDriver<TOBJTian>();
};

TEST(TOBJTian, AsksForPageTwoOfGuangzhouCatering) {
    TianRun t({QStringLiteral("--total=700")});
    t.start(QStringLiteral("广州市"), QStringLiteral("餐饮"));
    for (int i = 0; i < 3; ++i)
        t.tick();
    const QStringList log = t.sim.requestLog();
    ASSERT_EQ(log.size(), 3);
    // JSON braces, quotes, blanks and Chinese escaped; colons and commas kept.
    EXPECT_EQ(log[2], "/data/qpoi?postStr=%7B%22yingjiType%22:0,%22sourceType%22:0,%22keyWord%22:"
                      "%22%E5%B9%BF%E5%B7%9E%E5%B8%82%20%20%E9%A4%90%E9%A5%AE%20%22,%22level%22:10,"
                      "%22mapBound%22:%22110.87265,21.82071,114.38828,22.27131%22,%22queryType%22:1,"
                      "%22start%22:600,%22count%22:300,%22queryTerminal%22:10000%7D&type=query");
    EXPECT_EQ(t.tian.tianPageIndex(), 3);
}

// What intake is offered of the first `count` listings of a Guangzhou catering search.
QList<OfferedListing> guangzhouCatering(int count) {
    QList<OfferedListing> offered;
    for (int i = 0; i < count; ++i) {
        const SimListing l = simListing({QStringLiteral("广州市"), QString(), QStringLiteral("餐饮")}, i);
        offered.append({l.name, l.phone, l.address, QStringLiteral("广州市"), QStringLiteral("餐饮 "),
                        coordinateText(l.longitude), coordinateText(l.latitude)});
    }
    return offered;
}

class TianPagingTest : public ::testing::TestWithParam<int> {};

// The first page that is not full is the last: the search ends on its answer,
// with no further request and no wait; everything intake accepts is kept.
TEST_P(TianPagingTest, EndsTheSearchOnThePageThatIsNotFull) {
    const int total = GetParam();
    TianRun t({QStringLiteral("--total=%1").arg(total)});
    t.start(QStringLiteral("广州市"), QStringLiteral("餐饮"));
    int ticks = 0;
    while (t.running() && ticks < 20) {
        t.tick();
        ++ticks;
    }
    EXPECT_EQ(t.requestCount(), total / TOBJTian::pageSize + 1);
    EXPECT_EQ(ticks, t.requestCount());
    EXPECT_EQ(t.view.panels[0], "已完成");
    EXPECT_EQ(t.stored(),
              acceptedListingRows(guangzhouCatering(total), QStringLiteral("数据源G"), t.dir.path()));
}

INSTANTIATE_TEST_SUITE_P(Totals, TianPagingTest, ::testing::Values(0, 5, 600, 650));

// A city collected before (its first pages all in the store already) is paged
// on to the listings that are new: pages of duplicates are not the end.
TEST(TOBJTian, PagesOfStoredListingsAreNotTheEnd) {
    TianRun t({QStringLiteral("--total=600")});
    t.start(QStringLiteral("广州市"), QStringLiteral("餐饮"));
    while (t.running())
        t.tick();
    ASSERT_EQ(t.stored().size(),
              acceptedListingRows(guangzhouCatering(600), QStringLiteral("数据源G"), t.dir.path()).size());
    t.sim.configure(QStringLiteral("total"), QStringLiteral("1300"));
    t.start(QStringLiteral("广州市"), QStringLiteral("餐饮"));
    for (int ticks = 0; t.running() && ticks < 20; ++ticks)
        t.tick();
    EXPECT_EQ(t.view.panels[0], "已完成");
    EXPECT_EQ(t.stored(),
              acceptedListingRows(guangzhouCatering(1300), QStringLiteral("数据源G"), t.dir.path()));
}

TEST(TOBJTian, ATickWhileTheRequestIsInFlightDoesNothing) {
    TianRun t({QStringLiteral("--fault=tianditu=delay:700")});
    t.start(QStringLiteral("广州市"), QStringLiteral("餐饮"));
    t.tian.processDitu();
    ASSERT_TRUE(t.tian.requestInFlight());
    const RunState &s = t.run.state();
    const int pageIndex = t.tian.tianPageIndex();
    const int sameCount = s.sameContentCount;
    QTest::qWait(200);
    t.tian.processDitu();
    t.tian.processDitu();
    EXPECT_EQ(t.tian.tianPageIndex(), pageIndex);
    EXPECT_EQ(s.sameContentCount, sameCount);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !t.tian.requestInFlight(); }, 5000));
    EXPECT_EQ(t.requestCount(), 1);
    EXPECT_NE(t.view.counter, "0") << "the page still arrives";
}

TEST(TOBJTian, AnAnswerAfterTheStopReachesNoOne) {
    TianRun t({QStringLiteral("--fault=tianditu=delay:500")});
    t.start(QStringLiteral("广州市"), QStringLiteral("餐饮"));
    t.tian.processDitu();
    t.run.stopBtnClick();
    EXPECT_FALSE(t.tian.requestInFlight());
    QTest::qWait(900);
    EXPECT_EQ(t.view.counter, "0");
    EXPECT_TRUE(t.stored().isEmpty());
}

// A server that keeps sending new listings would hold the search for ever:
// it ends at the page limit and is named in the summary.
TEST(TOBJTian, AnEndlessServerEndsTheSearchAtThePageLimit) {
    TianRun t({QStringLiteral("--total=1000000")});
    t.start(QStringLiteral("广州市"), QStringLiteral("餐饮"));
    for (int ticks = 0; t.running() && ticks < TOBJTian::maxPagesWithoutKey + 20; ++ticks)
        t.tick();
    EXPECT_FALSE(t.running());
    EXPECT_EQ(t.requestCount(), TOBJTian::maxPagesWithoutKey);
    ASSERT_TRUE(t.view.summary);
    EXPECT_EQ(t.view.summary->cappedSearches, QStringList{QStringLiteral("广州市 餐饮")});
}

// --- Refusals ---------------------------------------------------------------------

struct TianRefusalCase {
    const char *name;
    const char *fault;
    const char *message; // what the user is told, or its start
};

class TianRefusalTest : public ::testing::TestWithParam<TianRefusalCase> {};

// A refusal is no page without listings: the run stops on the first one, with
// the service's reason, and the search stays in the work list.
TEST_P(TianRefusalTest, StopsOnTheFirstRefusalWithTheReason) {
    const TianRefusalCase c = GetParam();
    TianRun t({QStringLiteral("--fault=tianditu=") + QString::fromUtf8(c.fault)});
    QSignalSpy refused(&t.run, &RunController::runRefused);
    t.start(QStringLiteral("广州市"), QStringLiteral("餐饮"));
    t.tick();
    EXPECT_FALSE(t.running());
    EXPECT_EQ(t.requestCount(), 1);
    ASSERT_EQ(refused.size(), 1);
    const QString message = refused[0][0].toString();
    EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.message))) << message.toStdString();
    const std::optional<QStringList> pending = takeNextKeyword(t.run.dbconn());
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->value(0), QStringLiteral("广州市@@@@@@餐饮"));
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, TianRefusalTest,
    ::testing::Values(
        // Without a key, no message sends the user to check one.
        TianRefusalCase{"forbidden", "http403", "天地图 拒绝访问（HTTP 403）：请稍后再试，或换用其他数据源"},
        TianRefusalCase{"blocked", "http418",
                        "天地图 访问受限或超出当日限额（HTTP 418）：请明天继续，或换用其他数据源"},
        TianRefusalCase{"infocode", "infocode:2004",
                        "天地图 拒绝了请求：mapsim: infocode 2004, wording unknown（infocode 2004）："},
        // A request the service cannot take (HTTP 400) is not asked again.
        TianRefusalCase{"badRequest", "infocode:2003",
                        "天地图 不接受这个请求：缺少参数：mapBound（HTTP 400，infocode 2003）："}),
    [](const auto &info) { return std::string(info.param.name); });

// Infocode 2007 (start past where the service pages to) ends the search with
// what it gave, named as one that may hold more; the run goes on.
TEST(TianRefusal, OutOfRangeEndsTheSearchAsCapped) {
    TianRun t({QStringLiteral("--total=650"), QStringLiteral("--fault=tianditu=infocode:2007%2")});
    t.start(QStringLiteral("广州市"), QStringLiteral("餐饮\n装修"));
    for (int ticks = 0; t.running() && ticks < 40; ++ticks)
        t.tick();
    EXPECT_FALSE(t.running());
    EXPECT_EQ(t.view.panels[0], "已完成");
    ASSERT_TRUE(t.view.summary);
    EXPECT_EQ(t.view.summary->cappedSearches,
              (QStringList{QStringLiteral("广州市 餐饮"), QStringLiteral("广州市 装修")}));
    EXPECT_EQ(t.requestCount(), 4) << "one page and the out-of-range answer per search";
    QList<OfferedListing> offered;
    for (const QString &keyword : {QStringLiteral("餐饮"), QStringLiteral("装修")}) {
        for (int i = 0; i < TOBJTian::pageSize; ++i) {
            const SimListing l = simListing({QStringLiteral("广州市"), QString(), keyword}, i);
            offered.append({l.name, l.phone, l.address, QStringLiteral("广州市"), keyword + u' ',
                            coordinateText(l.longitude), coordinateText(l.latitude)});
        }
    }
    EXPECT_EQ(t.stored(), acceptedListingRows(offered, QStringLiteral("数据源G"), t.dir.path()));
}

// "Too frequent" pauses and asks for the same page again: every listing arrives.
TEST(TianRefusal, TooFrequentPausesAndLosesNothing) {
    TianRun t({QStringLiteral("--total=650"), QStringLiteral("--fault=tianditu=http429%2")});
    t.start(QStringLiteral("广州市"), QStringLiteral("餐饮"));
    int ticks = 0;
    while (t.running() && ticks < 60) {
        t.tick();
        ++ticks;
        QTest::qWait(50);
        // The pause is up to the source; ticks meanwhile do nothing.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !t.tian.pauseActive(); }, 20000));
    }
    EXPECT_EQ(t.view.panels[0], "已完成");
    QList<OfferedListing> offered;
    for (int i = 0; i < 650; ++i) {
        const SimListing l = simListing({QStringLiteral("广州市"), QString(), QStringLiteral("餐饮")}, i);
        offered.append({l.name, l.phone, l.address, QStringLiteral("广州市"), QStringLiteral("餐饮 "),
                        coordinateText(l.longitude), coordinateText(l.latitude)});
    }
    EXPECT_EQ(t.stored(), acceptedListingRows(offered, QStringLiteral("数据源G"), t.dir.path()));
}

} // namespace
