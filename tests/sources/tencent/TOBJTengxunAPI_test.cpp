#include "../SimulatedRun.h"
#include "PageServer.h"

#include "CityTable.h"
#include "ListingGenerator.h"
#include "SimWorld.h"
#include "sources/tencent/TOBJTengxunAPI.h"
#include "sources/tencent/TencentPage.h"
#include "store/DBconn.h"
#include "store/KeyUsage.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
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
    const TencentPage refusal =
        parseTencentPage(QStringLiteral(R"({"status":121,"message":"此key每日调用量已达到上限"})"));
    EXPECT_EQ(refusal.status, 121);
    EXPECT_EQ(refusal.message, QStringLiteral("此key每日调用量已达到上限"));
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

// Status 347 is the service's "查询无结果": no results, not a refusal. An
// answer that cannot be read says why, so that it is never taken for an empty page.
TEST(TencentAnswer, NoResultsIsAnEmptyPageAndAnUnreadableAnswerSaysWhy) {
    const TencentPage none = parseTencentPage(QStringLiteral(R"({"status":347,"message":"查询无结果"})"));
    EXPECT_TRUE(none.accepted);
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.count, 0);
    const QString deep = QStringLiteral(R"({"status":0,"message":"query ok","count":1,"data":[)") +
                         QString(3000, u'[') + QString(3000, u']') + QStringLiteral("]}");
    for (const QString &body : {QStringLiteral(R"({"status":0,"message":"query ok","count":5,"data":[)"),
                                QStringLiteral(R"({"status":0,"message":"query ok","count":5})"),
                                QStringLiteral(R"({"status":0,"message":"ok","count":5,"data":[]})"),
                                QStringLiteral("<html>502 Bad Gateway</html>"), deep}) {
        const TencentPage page = parseTencentPage(body);
        EXPECT_FALSE(page.accepted) << body.left(80).toStdString();
        EXPECT_FALSE(page.unreadable.isEmpty()) << body.left(80).toStdString();
    }
}

// Coordinates written as texts are the same numbers; garbage stays garbage for
// intake to refuse, never a 0 that puts the listing off the coast of Africa.
TEST(TencentAnswer, ReadsCoordinatesWrittenAsTexts) {
    const TencentPage page =
        parseTencentPage(QStringLiteral(R"({"status":0,"message":"query ok","count":2,"data":[)"
                                        R"({"title":"甲","location":{"lat":"23.129112","lng":"113.264385"}},)"
                                        R"({"title":"乙","location":{"lat":"北纬","lng":"=1+1"}}]})"));
    ASSERT_EQ(page.places.size(), 2);
    EXPECT_EQ(page.places[0].x, "113.264385");
    EXPECT_EQ(page.places[0].y, "23.129112");
    EXPECT_EQ(page.places[1].x, "=1+1");
    EXPECT_EQ(page.places[1].y, "北纬");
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
    // One tick, then wait until what it set going has run its course: the
    // pages go out at the key's pace and the next search follows each end by
    // itself, so one tick may carry the run to its end.
    void tick() {
        driver->tick();
        ASSERT_TRUE(settle(60000));
        ASSERT_TRUE(driver->waitForWorkers(15000));
    }
    // Runs the event loop until the driver is idle: each listing a worker hands
    // over is taken at once, not once per nap of the loop.
    bool settle(int timeoutMs) {
        QDeadlineTimer deadline(timeoutMs);
        QTimer wake;
        wake.start(20);
        while (!driver->isIdle() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return driver->isIdle();
    }
    // Ticks until the run stops, waiting out pauses between ticks as the timer would.
    int tickUntilStoppedPaced(int limit, int intervalMs) {
        int ticks = 0;
        while (running() && ticks < limit) {
            tick();
            ++ticks;
            QTest::qWait(intervalMs);
        }
        return ticks;
    }
    // The listings of the simulator for one search, as intake is offered them.
    static QList<OfferedListing> offeredFor(const QString &region, const QString &keyword, int count) {
        QList<OfferedListing> offered;
        QString city, district;
        splitRegion(region, &city, &district);
        for (int i = 0; i < count; ++i) {
            const SimListing l = simListing({city, district, keyword}, i);
            const auto asSent = [](double v) {
                return QString::number(coordinateText(v).toDouble(), 'g', 15);
            };
            offered.append({l.name, l.phone, l.address, region, keyword + QLatin1Char(' '),
                            asSent(l.longitude), asSent(l.latitude)});
        }
        return offered;
    }
    // The work list as it stands, entry by entry.
    QStringList pendingSearches() {
        QStringList entries;
        while (const std::optional<QStringList> entry = takeNextKeyword(run.dbconn()))
            entries.append(entry->value(0));
        return entries;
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

// The place search pages one query: every page of a district's search asks the
// district's region with the same keyword.
TEST(TOBJTengxunAPI, EveryPageOfADistrictSearchAsksTheDistrict) {
    TencentRun t({QStringLiteral("--total=45")});
    t.start(QStringLiteral("北京市"), QStringLiteral("餐饮"));
    t.run.state().currentDistrict = QStringLiteral("朝阳区");
    t.tick();
    const QStringList log = t.sim.requestLog();
    ASSERT_GE(log.size(), 3);
    for (int page = 1; page <= 3; ++page)
        EXPECT_EQ(log[page - 1],
                  "/ws/place/v1/search?keyword=%E9%A4%90%E9%A5%AE&boundary=region(%E5%8C%97%E4%BA%AC%E5%B8%82"
                  "%E6%9C%9D%E9%98%B3%E5%8C%BA,0)&key=" +
                      simKey + "&page_size=20&page_index=" + QString::number(page) + "&orderby=_distance");
}

struct TotalCase {
    int total;
    int pages;
};

class TencentPagingTest : public ::testing::TestWithParam<TotalCase> {};

// The first page tells the total; every further page, at most ten, goes out
// at the key's pace without waiting for a tick, and the search ends with the
// last one taken in.
TEST_P(TencentPagingTest, TakesThePagesTheTotalCallsFor) {
    const TotalCase c = GetParam();
    TencentRun t({QStringLiteral("--total=%1").arg(c.total)});
    // A quick sample: a search past what the service serves is not split.
    t.view.optSplitCutSearches = false;
    t.start(wholeCity, QStringLiteral("餐饮"));
    EXPECT_EQ(t.tickUntilStopped(30), 1);
    EXPECT_EQ(t.requestCount(), c.pages);
    EXPECT_EQ(t.driver->tengxunTotal(), -1);
    EXPECT_EQ(t.view.panels[0], "已完成");

    const QList<OfferedListing> offered = TencentRun::offeredFor(
        wholeCity, QStringLiteral("餐饮"), std::min(c.total, c.pages * TOBJTengxunAPI::pageSize));
    EXPECT_EQ(t.stored(), acceptedListingRows(offered, QStringLiteral("数据源E"), t.dir.path()));
}

INSTANTIATE_TEST_SUITE_P(Totals, TencentPagingTest,
                         ::testing::Values(TotalCase{17, 1}, TotalCase{45, 3}, TotalCase{1000, 10}),
                         [](const auto &info) { return "Total" + std::to_string(info.param.total); });

// An answer that comes after its search has ended belongs to that search: its
// listings carry its city and keyword, and its total is not the next search's.
TEST(TOBJTengxunAPI, ALateAnswerKeepsItsOwnSearch) {
    TencentRun t({QStringLiteral("--total-for=餐饮=17"), QStringLiteral("--total-for=装修=45"),
                  QStringLiteral("--fault=tencent=delay:1500")});
    t.start(wholeCity, QStringLiteral("餐饮\n装修"));
    t.driver->tick();             // page 1 of 餐饮, slow
    t.run.commonCompletedQuery(); // the search ends before it answers, as by the watchdog
    t.tick();                     // 装修, answering after it
    // Had 餐饮's total been taken for 装修's, 装修 would have ended after a page.
    EXPECT_EQ(t.view.panels[0], "已完成");
    EXPECT_EQ(t.stored(),
              acceptedListingRows(TencentRun::offeredFor(wholeCity, QStringLiteral("餐饮"), 17) +
                                      TencentRun::offeredFor(wholeCity, QStringLiteral("装修"), 45),
                                  QStringLiteral("数据源E"), t.dir.path()));
}

// --- Refusals ---------------------------------------------------------------------

// A refused key is no "no results": the run stops on the first answer, says why
// without showing the key, and the refused search stays first in the work list.
TEST(TencentRefusal, AWrongKeyStopsTheRunAndKeepsTheSearches) {
    TencentRun t({});
    t.view.key = QStringLiteral("WRONG-KEY-0000");
    QSignalSpy refused(&t.run, &RunController::runRefused);
    t.start(wholeCity + QStringLiteral("\n") + QStringLiteral("克孜勒苏柯尔克孜自治州"),
            QStringLiteral("餐饮"));
    EXPECT_EQ(t.tickUntilStopped(30), 1);
    EXPECT_EQ(t.requestCount(), 1);
    ASSERT_EQ(refused.size(), 1);
    const QString message = refused[0][0].toString();
    EXPECT_TRUE(message.startsWith(QStringLiteral("腾讯地图 Key 不可用：key格式错误（状态 311）：")))
        << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("WRONG-KEY"))) << message.toStdString();
    EXPECT_EQ(t.view.panels[0], QStringLiteral("已停止：") + message);
    EXPECT_EQ(t.pendingSearches(), (QStringList{wholeCity + QStringLiteral("@@@@@@餐饮"),
                                                QStringLiteral("克孜勒苏柯尔克孜自治州@@@@@@餐饮")}));
}

// The documented answer of a key whose day is used up: the run stops on it.
TEST(TencentRefusal, AUsedUpKeyStopsTheRunWithWhatToDo) {
    TencentRun t({QStringLiteral("--key-status=") + simKey + QStringLiteral("=121")});
    QSignalSpy refused(&t.run, &RunController::runRefused);
    t.start(wholeCity, QStringLiteral("餐饮"));
    EXPECT_EQ(t.tickUntilStopped(30), 1);
    EXPECT_EQ(t.requestCount(), 1);
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(
        refused[0][0].toString(),
        QStringLiteral("腾讯地图 Key 今日调用量已用完（状态 121）：请明天继续，或在参数设置中添加其他 Key"));
    EXPECT_EQ(t.pendingSearches(), QStringList{wholeCity + QStringLiteral("@@@@@@餐饮")});
}

struct KeyTurnCase {
    const char *name;
    QString refusedKey;   // the first key of the box
    QString simulatorArg; // how the simulator refuses it
};

class TencentKeyTurnTest : public ::testing::TestWithParam<KeyTurnCase> {};

// Keys are used in the order given; a refused one is passed over and the page it
// was refused is asked for again with the next, so every listing arrives.
TEST_P(TencentKeyTurnTest, TheNextKeyTakesOverWithoutLosingAPage) {
    const KeyTurnCase c = GetParam();
    QStringList args{QStringLiteral("--total=45")};
    if (!c.simulatorArg.isEmpty())
        args << c.simulatorArg;
    TencentRun t(args);
    t.view.key = c.refusedKey + QStringLiteral(", ") + simKey;
    t.start(wholeCity, QStringLiteral("餐饮"));
    EXPECT_EQ(t.tickUntilStopped(30), 1);
    EXPECT_EQ(t.requestCount(), 4) << "refused page 1, page 1 again, pages 2 and 3";
    EXPECT_EQ(t.view.panels[0], "已完成");
    EXPECT_TRUE(t.driver->keys().isRefused(c.refusedKey));
    EXPECT_EQ(t.stored(), acceptedListingRows(TencentRun::offeredFor(wholeCity, QStringLiteral("餐饮"), 45),
                                              QStringLiteral("数据源E"), t.dir.path()));
}

INSTANTIATE_TEST_SUITE_P(Refusals, TencentKeyTurnTest,
                         ::testing::Values(KeyTurnCase{"wrong", QStringLiteral("WRONG-KEY-0000"), QString()},
                                           KeyTurnCase{"usedUp", QStringLiteral("USED-UP-KEY-0001"),
                                                       QStringLiteral("--key-status=USED-UP-KEY-0001=121")},
                                           KeyTurnCase{
                                               "notEnabled", QStringLiteral("NO-WEBSERVICE-0002"),
                                               QStringLiteral("--key-status=NO-WEBSERVICE-0002=199")}),
                         [](const auto &info) { return std::string(info.param.name); });

// A key used up today is remembered in the database, as a hash only: the next
// run of the day passes it over from the start.
TEST(TencentRefusal, AKeyUsedUpTodayIsPassedOverByTheNextRun) {
    const QString usedUp = QStringLiteral("USED-UP-KEY-0001");
    TencentRun t(
        {QStringLiteral("--total=17"), QStringLiteral("--key-status=") + usedUp + QStringLiteral("=121")});
    t.view.key = usedUp + QStringLiteral(" ") + simKey;
    t.start(wholeCity, QStringLiteral("餐饮"));
    t.tickUntilStopped(30);
    ASSERT_EQ(t.view.panels[0], "已完成");
    const KeyDayUse used = t.run.keyUseToday(usedUp);
    EXPECT_EQ(used.requests, 1);
    EXPECT_EQ(used.refusals, 1);
    EXPECT_TRUE(used.refusedForDay);
    EXPECT_EQ(t.run.keyUseToday(simKey).requests, 1);

    const int before = t.requestCount();
    t.start(wholeCity, QStringLiteral("装修"));
    t.tickUntilStopped(30);
    EXPECT_EQ(t.view.panels[0], "已完成");
    const QStringList log = t.sim.requestLog().mid(before);
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(QStringLiteral("key=") + simKey));

    QFile db(t.databasePath());
    ASSERT_TRUE(db.open(QIODevice::ReadOnly));
    const QByteArray bytes = db.readAll();
    EXPECT_FALSE(bytes.contains(usedUp.toUtf8()));
    EXPECT_FALSE(bytes.contains(simKey.toUtf8()));
    EXPECT_TRUE(bytes.contains(KeyUsageBook::keyHash(usedUp).toUtf8()));
}

// With every key refused today, the run stops at once instead of asking with none.
TEST(TencentRefusal, NoKeyLeftTodayStopsBeforeAnyRequest) {
    TencentRun t({});
    t.run.recordKeyUse(simKey, {0, 1, true, std::nullopt});
    QSignalSpy refused(&t.run, &RunController::runRefused);
    t.start(wholeCity, QStringLiteral("餐饮"));
    t.tickUntilStopped(5);
    EXPECT_EQ(t.requestCount(), 0);
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused[0][0].toString().startsWith(QStringLiteral("腾讯地图 今日没有可用的 Key")))
        << refused[0][0].toString().toStdString();
}

// A per-second limit is a pause, not an end: every third request refused, and
// still every listing of every page arrives, with the same key.
TEST(TencentRefusal, APerSecondLimitPausesAndLosesNothing) {
    TencentRun t({QStringLiteral("--total=100"), QStringLiteral("--fault=tencent=status:120%3")});
    t.start(wholeCity, QStringLiteral("餐饮\n装修"));
    t.tickUntilStoppedPaced(200, 100);
    EXPECT_EQ(t.view.panels[0], "已完成");
    EXPECT_FALSE(t.driver->keys().isRefused(simKey));
    EXPECT_EQ(t.requestCount(), 14) << "ten pages, and the four refused of them (every third request) again";
    EXPECT_EQ(t.stored(),
              acceptedListingRows(TencentRun::offeredFor(wholeCity, QStringLiteral("餐饮"), 100) +
                                      TencentRun::offeredFor(wholeCity, QStringLiteral("装修"), 100),
                                  QStringLiteral("数据源E"), t.dir.path()));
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

// An answer that takes 7 s comes well within the request's own limits: it is
// waited for, not taken for a search without results.
TEST(TOBJTengxunAPI, ASlowAnswerIsWaitedFor) {
    TencentRun t({QStringLiteral("--total=5"), QStringLiteral("--fault=tencent=delay:7000")});
    t.start(wholeCity, QStringLiteral("餐饮"));
    t.run.timer().start();
    ASSERT_TRUE(t.waitForEnd(30000));
    EXPECT_EQ(t.view.panels[0], "已完成");
    EXPECT_EQ(t.stored(), acceptedListingRows(TencentRun::offeredFor(wholeCity, QStringLiteral("餐饮"), 5),
                                              QStringLiteral("数据源E"), t.dir.path()));
}

// A page is taken in to its last listing before the search ends, however long
// the hand-over takes and however many ticks come meanwhile.
TEST(TOBJTengxunAPI, ALargePageIsTakenInToItsEnd) {
    constexpr int listings = 20000;
    QByteArray body = R"({"status":0,"message":"query ok","count":5,"data":[)";
    for (int i = 0; i < listings; ++i) {
        if (i > 0)
            body += ',';
        body += QStringLiteral(R"({"title":"店%1","tel":"1%2","address":"路%1号",)"
                               R"("location":{"lat":23.1,"lng":113.2}})")
                    .arg(i)
                    .arg(3800000000LL + i, 10, 10, QLatin1Char('0'))
                    .toUtf8();
    }
    body += "]}";
    PageServer server("/ws/place/v1/search", [&body](const httplib::Request &, httplib::Response &response) {
        response.set_content(body.constData(), size_t(body.size()), "application/json");
    });
    TencentRun t({});
    t.pointServiceAt(QStringLiteral("tencent"), server.url(QString()));
    t.start(wholeCity, QStringLiteral("餐饮"));
    t.run.timer().start();
    ASSERT_TRUE(t.waitForEnd(120000));
    EXPECT_EQ(t.view.panels[0], "已完成");
    EXPECT_EQ(t.stored().size(), listings);
}

// An answer that cannot be read is asked for again after a pause; when it
// stays unreadable the run stops and says so, and the search stays to resume.
TEST(TencentRefusal, AnUnreadableAnswerStopsTheRunAndKeepsTheSearch) {
    TencentRun t({QStringLiteral("--total=45"), QStringLiteral("--fault=tencent=malformed")});
    t.view.pausesAllowedInRow = 1;
    t.start(wholeCity, QStringLiteral("餐饮"));
    t.tickUntilStoppedPaced(40, 200);
    EXPECT_TRUE(t.view.panels[0].startsWith(QStringLiteral("已停止：腾讯地图 返回的回答无法解析（")))
        << t.view.panels[0].toStdString();
    EXPECT_EQ(t.requestCount(), 2) << "asked once more after the pause";
    EXPECT_EQ(t.pendingSearches(), QStringList{wholeCity + QStringLiteral("@@@@@@餐饮")});
}

// Status 347 is no results: the search ends at once, listed among those
// without results, and the run goes on.
TEST(TencentRefusal, NoResultsEndsTheSearchNotTheRun) {
    const QString none = QStringLiteral("NO-RESULTS-KEY-0347");
    TencentRun t({QStringLiteral("--key-status=") + none + QStringLiteral("=347")});
    t.view.key = none;
    t.start(wholeCity, QStringLiteral("餐饮\n装修"));
    EXPECT_LE(t.tickUntilStopped(30), 4) << "two ticks a search, no watchdog wait";
    EXPECT_EQ(t.requestCount(), 2);
    EXPECT_EQ(t.view.panels[0], "已完成");
    ASSERT_TRUE(t.view.summary);
    EXPECT_EQ(t.view.summary->emptySearches.size(), 2);
}

} // namespace

// --- Searches the service cuts short ----------------------------------------------

// Every listing the simulator holds for the city and keyword: perQuery of the
// city's own search and of each district's, as intake is offered them.
QList<OfferedListing> cityWorld(const QString &city, const QString &keyword, int perQuery) {
    QList<OfferedListing> offered;
    const auto asSent = [](double v) {
        return QString::number(coordinateText(v).toDouble(), 'g', 15);
    };
    for (const QString &district : QStringList{QString()} + simLaidOutDistricts(city)) {
        for (int i = 0; i < perQuery; ++i) {
            const SimListing l = simListing({city, district, keyword}, i);
            offered.append({l.name, l.phone, l.address, city, keyword + QLatin1Char(' '), asSent(l.longitude),
                            asSent(l.latitude)});
        }
    }
    return offered;
}

// 北京市 has 16 districts; each holds 1,000 listings of the keyword, and the city
// 1,000 more of its own, spread over the districts: 17,000 in all. The service
// serves 200 of each search.
struct BeijingCase {
    bool split;
    int requestsAtMost; // 0: not bounded here
};

class TencentCutSearchTest : public ::testing::TestWithParam<BeijingCase> {};

TEST_P(TencentCutSearchTest, ACityOfLargeDistrictsIsStoredWholeOnlyWhenSplit) {
    const BeijingCase c = GetParam();
    const QString city = QStringLiteral("北京市");
    const int perQuery = 1000;
    // A commercial licence's key: 200 requests a second.
    TencentRun t({QStringLiteral("--total=%1").arg(perQuery), QStringLiteral("--tencent-limit=1000000"),
                  QStringLiteral("--tencent-qps=200")});
    t.view.optCountyLevel = true;
    t.view.optSplitCutSearches = c.split;
    t.start(city, QStringLiteral("餐饮"));
    t.tickUntilStopped(20000);
    EXPECT_EQ(t.view.panels[0], "已完成");
    const QStringList world = acceptedListingRows(cityWorld(city, QStringLiteral("餐饮"), perQuery),
                                                  QStringLiteral("数据源E"), t.dir.path());
    // Intake keeps one of listings it calls the same, in the world as in the run.
    ASSERT_GT(world.size(), 15 * perQuery);
    const QStringList stored = t.stored();
    RecordProperty("requests", t.requestCount());
    RecordProperty("listings", int(world.size()));
    ASSERT_TRUE(t.view.summary.has_value());
    const RunSummary &summary = *t.view.summary;
    // The districts' totals: the city's own search counts the same places again.
    EXPECT_EQ(summary.reportedByServices, 16 * perQuery);
    if (c.split) {
        QStringList missing, extra;
        std::set_difference(world.cbegin(), world.cend(), stored.cbegin(), stored.cend(),
                            std::back_inserter(missing));
        std::set_difference(stored.cbegin(), stored.cend(), world.cbegin(), world.cend(),
                            std::back_inserter(extra));
        EXPECT_TRUE(missing.isEmpty()) << missing.size() << " missing, e.g. " << qPrintable(missing.value(0));
        EXPECT_TRUE(extra.isEmpty()) << extra.size() << " not the city's, e.g. "
                                     << qPrintable(extra.value(0));
        EXPECT_LE(t.requestCount(), c.requestsAtMost)
            << "requests for " << world.size() << " listings at 20 a page";
        EXPECT_EQ(summary.splitSearches > 0, true);
        EXPECT_TRUE(summary.cappedSearches.isEmpty()) << qPrintable(summary.cappedSearches.join(u';'));
    } else {
        // A quick sample: the first 200 of each search, every district named as cut.
        EXPECT_LT(stored.size(), world.size() / 4);
        EXPECT_EQ(summary.cappedSearches.size(), 16);
        EXPECT_EQ(summary.splitSearches, 0);
        EXPECT_EQ(t.requestCount(), 17 * 10);
    }
}

INSTANTIATE_TEST_SUITE_P(Beijing, TencentCutSearchTest,
                         ::testing::Values(BeijingCase{true, 2 * 17000 / 20}, BeijingCase{false, 0}),
                         [](const auto &info) { return info.param.split ? "Split" : "QuickSample"; });

// --- Keys at their own pace --------------------------------------------------------

// Eight searches of ten pages; the simulator states 5 requests a second for
// every key and answers 120 to a key that asks more often in one second.
struct PacedRun {
    explicit PacedRun(const QStringList &keys)
        : run([&keys] {
            QStringList arguments{QStringLiteral("--total=200"), QStringLiteral("--tencent-limit=100000")};
            for (const QString &key : keys)
                arguments << QStringLiteral("--key=") + key;
            return arguments;
        }()) {
        run.view.key = keys.join(u' ');
        run.view.optSplitCutSearches = false;
        QStringList keywords;
        for (int i = 1; i <= 8; ++i)
            keywords << QStringLiteral("行业%1").arg(i);
        run.start(wholeCity, keywords.join(u'\n'));
        clock.start();
        run.tickUntilStopped(10);
        elapsedMs = clock.elapsed();
    }
    double requestsPerSecond() const { return run.requestCount() * 1000.0 / double(elapsedMs); }
    TencentRun run;
    QElapsedTimer clock;
    qint64 elapsedMs = 0;
};

TEST(TencentPace, OneKeyGoesNearItsAllowanceAndFiveKeysFiveTimesAsFast) {
    const QStringList five{simKey, QStringLiteral("PACE-KEY-0002"), QStringLiteral("PACE-KEY-0003"),
                           QStringLiteral("PACE-KEY-0004"), QStringLiteral("PACE-KEY-0005")};
    PacedRun one({simKey});
    PacedRun all(five);
    for (PacedRun *paced : {&one, &all}) {
        EXPECT_EQ(paced->run.view.panels[0], "已完成");
        EXPECT_EQ(paced->run.requestCount(), 80);
        for (const QString &key : five)
            EXPECT_EQ(paced->run.run.keyUseToday(key).refusals, 0) << "never faster than the key's rate";
    }
    EXPECT_EQ(one.run.stored(), all.run.stored()) << "the same listings, each once";
    ASSERT_TRUE(one.run.view.summary);
    ASSERT_EQ(one.run.view.summary->keyRates.size(), 1);
    const KeyRate &rate = one.run.view.summary->keyRates.first();
    RecordProperty("oneKeyShare", QString::number(rate.share(), 'f', 2).toStdString());
    RecordProperty("fiveKeysTimesOne",
                   QString::number(all.requestsPerSecond() / one.requestsPerSecond(), 'f', 2).toStdString());
    EXPECT_DOUBLE_EQ(rate.allowedPerSecond, 5);
    EXPECT_GE(rate.share(), 0.8) << rate.perSecond << " requests a second";
    EXPECT_LE(rate.share(), 1.0);
    EXPECT_GE(all.requestsPerSecond(), 4 * one.requestsPerSecond())
        << all.requestsPerSecond() << " against " << one.requestsPerSecond();
    ASSERT_TRUE(all.run.view.summary);
    EXPECT_EQ(all.run.view.summary->keyRates.size(), 5) << "every key took its share";
}

// A key told "too frequent" slows down alone: the run goes on with the other
// and loses nothing.
TEST(TencentPace, AKeyToldTooFrequentSlowsDownAlone) {
    const QString hasty = QStringLiteral("HASTY-KEY-0001");
    TencentRun t({QStringLiteral("--total=100"), QStringLiteral("--key=") + hasty,
                  QStringLiteral("--key-status=") + hasty + QStringLiteral("=120")});
    t.view.key = hasty + QStringLiteral(" ") + simKey;
    t.start(wholeCity, QStringLiteral("餐饮\n装修"));
    t.tickUntilStopped(10);
    EXPECT_EQ(t.view.panels[0], "已完成");
    EXPECT_EQ(t.stored(),
              acceptedListingRows(TencentRun::offeredFor(wholeCity, QStringLiteral("餐饮"), 100) +
                                      TencentRun::offeredFor(wholeCity, QStringLiteral("装修"), 100),
                                  QStringLiteral("数据源E"), t.dir.path()));
    EXPECT_FALSE(t.driver->keys().isRefused(hasty)) << "too frequent is no refusal of the key";
    EXPECT_GE(t.run.keyUseToday(simKey).requests, 10);
    EXPECT_LT(t.run.keyUseToday(hasty).requests, t.run.keyUseToday(simKey).requests);
}

// Two keys of one account draw on one allowance of 5 a second: once their
// figures show it, they go at one key's pace together, and the run loses nothing.
TEST(TencentPace, KeysOfOneAccountGoAtOnePace) {
    const QString second = QStringLiteral("SAME-ACCOUNT-0002");
    TencentRun t({QStringLiteral("--total=200"), QStringLiteral("--tencent-limit=100000"),
                  QStringLiteral("--key=") + second,
                  QStringLiteral("--tencent-account=") + simKey + QStringLiteral(",") + second});
    t.view.key = simKey + QStringLiteral(" ") + second;
    t.view.optSplitCutSearches = false;
    t.start(wholeCity, QStringLiteral("餐饮\n装修\n酒店\n美容"));
    t.tickUntilStopped(10);
    EXPECT_EQ(t.view.panels[0], "已完成");
    EXPECT_EQ(t.stored().size(),
              acceptedListingRows(TencentRun::offeredFor(wholeCity, QStringLiteral("餐饮"), 200) +
                                      TencentRun::offeredFor(wholeCity, QStringLiteral("装修"), 200) +
                                      TencentRun::offeredFor(wholeCity, QStringLiteral("酒店"), 200) +
                                      TencentRun::offeredFor(wholeCity, QStringLiteral("美容"), 200),
                                  QStringLiteral("数据源E"), t.dir.path())
                  .size());
    ASSERT_TRUE(t.view.summary);
    ASSERT_EQ(t.view.summary->keyRates.size(), 2);
    EXPECT_EQ(t.view.summary->keyRates[0].sharesWith, maskedKey(second));
    // Refused "too frequent" until the figures told: a few, not one in two.
    const int refused = t.run.keyUseToday(simKey).refusals + t.run.keyUseToday(second).refusals;
    EXPECT_GE(refused, 0);
    EXPECT_LE(refused, 8);
    EXPECT_EQ(t.requestCount() - refused, 40) << "ten pages of four searches, and the refused again";
}
