#include "../SimulatedRun.h"
#include "PageServer.h"

#include "ListingGenerator.h"
#include "SimAreas.h"
#include "sources/tianditu/TOBJTianKeyed.h"
#include "store/DBconn.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <mutex>

// Source G with keys: the documented search, area by area, against the
// simulator's stand-in for it.
namespace {

constexpr int tianditu = 7;
const QString simulatorKey = QStringLiteral("MAPSIM-TIANDITU-KEY-0001");

struct KeyedRun : SimulatedRun {
    KeyedRun(const QStringList &simulatorArguments, const QString &keys = simulatorKey)
        : SimulatedRun(tianditu, simulatorArguments) {
        view.tiandituKey = keys;
        // Fifty a second per key, not the one a second of a run: the order of
        // requests is what these tests check.
        tian.setDocumentedRate(50);
    }
    // One tick, and what it sets going: each answer sends the next request as
    // soon as a key may, so one tick may carry the run to its end.
    void tick() {
        tian.tick();
        QDeadlineTimer deadline(60000);
        QTimer wake;
        wake.start(20);
        while (!tian.isIdle() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ASSERT_TRUE(tian.isIdle());
    }
    // Ticks until the run ends; false when it did not within maxTicks.
    bool tickToEnd(int maxTicks) {
        for (int ticks = 0; running() && ticks < maxTicks; ++ticks) {
            tick();
            if (::testing::Test::HasFatalFailure())
                return false;
            if (!QTest::qWaitFor([this] { return !tian.pauseActive(); }, 20000))
                return false;
        }
        return !running();
    }
    TOBJTianKeyed &tian = useDriver<TOBJTianKeyed>();
};

struct SentSearch {
    QString path;
    QString key;
    QString specify;
    int start = -1;
    int count = -1;
};

QList<SentSearch> sentSearches(const QStringList &log) {
    QList<SentSearch> sent;
    for (const QString &target : log) {
        const QUrl url(QStringLiteral("http://x") + target);
        const QUrlQuery query(url);
        const QJsonObject post =
            QJsonDocument::fromJson(
                query.queryItemValue(QStringLiteral("postStr"), QUrl::FullyDecoded).toUtf8())
                .object();
        sent.append({url.path(), query.queryItemValue(QStringLiteral("tk"), QUrl::FullyDecoded),
                     post.value(QStringLiteral("specify")).toString(),
                     post.value(QStringLiteral("start")).toString(QStringLiteral("-1")).toInt(),
                     post.value(QStringLiteral("count")).toString(QStringLiteral("-1")).toInt()});
    }
    return sent;
}

// Every listing the simulator holds for these leaves of a city, as intake
// would store them.
QList<OfferedListing> listingsOf(const QString &city, const QList<const SimArea *> &leaves, int perLeaf) {
    QList<OfferedListing> offered;
    for (const SimArea *leaf : leaves) {
        for (int i = 0; i < perLeaf; ++i) {
            const SimListing l = simListing({leaf->city, leaf->district, QStringLiteral("餐饮")}, i);
            offered.append({l.name, l.phone, l.address, city, QStringLiteral("餐饮 "),
                            coordinateText(l.longitude), coordinateText(l.latitude)});
        }
    }
    return offered;
}

// 广州市 with its 11 districts, 350 listings each: every district takes two
// pages; the city-wide search stops where the service stops paging and is
// named in the summary; every listing arrives, with its coordinates.
TEST(TiandituKeyed, CoversACityDistrictByDistrictWithDocumentedRequestsOnly) {
    KeyedRun t({QStringLiteral("--total=350")});
    t.start(QStringLiteral("广州市"), QStringLiteral("餐饮"));
    ASSERT_TRUE(t.tickToEnd(200));
    EXPECT_EQ(t.view.panels[0], "已完成");

    const SimAreas &areas = SimAreas::bundled();
    const QList<const SimArea *> districts = areas.leavesOf(*areas.byCode(QStringLiteral("440100")));
    ASSERT_EQ(districts.size(), 11);
    QSet<QString> expectedCodes{QStringLiteral("156440100")};
    for (const SimArea *district : districts)
        expectedCodes.insert(QStringLiteral("156") + district->code);

    const QList<SentSearch> sent = sentSearches(t.sim.requestLog());
    QSet<QString> askedCodes;
    for (const SentSearch &s : sent) {
        EXPECT_EQ(s.path, QStringLiteral("/v2/search"));
        EXPECT_EQ(s.key, simulatorKey);
        EXPECT_TRUE(s.start >= 0 && s.start <= 300) << s.start;
        EXPECT_TRUE(s.count >= 1 && s.count <= 300) << s.count;
        askedCodes.insert(s.specify);
    }
    EXPECT_EQ(askedCodes, expectedCodes);
    EXPECT_EQ(sent.size(), 2 * 12) << "two pages for the city and for each district";

    const QStringList stored = t.stored();
    EXPECT_EQ(stored, acceptedListingRows(listingsOf(QStringLiteral("广州市"), districts, 350),
                                          QStringLiteral("数据源G"), t.dir.path()));
    ASSERT_TRUE(t.view.summary);
    // The city-wide search stops where the service stops paging, but its
    // districts, searched each, hold all it holds: nothing is named as cut.
    EXPECT_TRUE(t.view.summary->cappedSearches.isEmpty());
    EXPECT_EQ(t.view.summary->reportedByServices, 11 * 350);
}

// Districts that hold more than the 600 the service pages of an area: each is
// split by the view search until every part is paged whole, and every listing
// arrives once; a quick sample takes the first 600 of each and names it as cut.
TEST(TiandituKeyed, AnAreaPastWhatTheServicePagesIsSplitByView) {
    for (const bool split : {true, false}) {
        SCOPED_TRACE(split ? "split" : "quick sample");
        const int perLeaf = 1500;
        KeyedRun t({QStringLiteral("--total=%1").arg(perLeaf)});
        t.view.optSplitCutSearches = split;
        t.start(QStringLiteral("珠海市"), QStringLiteral("餐饮"));
        ASSERT_TRUE(t.tickToEnd(2000));
        EXPECT_EQ(t.view.panels[0], "已完成");
        const SimAreas &areas = SimAreas::bundled();
        const QList<const SimArea *> districts = areas.leavesOf(*areas.byName(QStringLiteral("珠海市")));
        const QStringList world =
            acceptedListingRows(listingsOf(QStringLiteral("珠海市"), districts, perLeaf),
                                QStringLiteral("数据源G"), t.dir.path());
        const QStringList stored = t.stored();
        ASSERT_TRUE(t.view.summary);
        const int requests = int(t.sim.requestLog().size());
        RecordProperty(split ? "splitRequests" : "sampleRequests", requests);
        if (split) {
            EXPECT_EQ(stored, world) << stored.size() << " of " << world.size();
            // Pages of 300 fit the parts loosely: about twice the pages the
            // listings need, and a little more for the page each split part takes first.
            const int needed = (int(world.size()) + 299) / 300;
            EXPECT_LE(requests, needed * 5 / 2) << needed << " pages needed";
            EXPECT_TRUE(t.view.summary->cappedSearches.isEmpty())
                << qPrintable(t.view.summary->cappedSearches.join(u';'));
            EXPECT_GT(t.view.summary->splitSearches, 0);
        } else {
            EXPECT_LT(stored.size(), world.size() / 2);
            EXPECT_EQ(t.view.summary->cappedSearches.size(), districts.size());
        }
    }
}

// A province, and a broad keyword over a city, answer statistics instead of
// points: the areas they name are searched in turn, down to the districts,
// and every listing of the province arrives; nothing reads as "no listings".
TEST(TiandituKeyed, StatisticsAnswersLeadToTheListingsOfTheirAreas) {
    KeyedRun t({QStringLiteral("--total=30"), QStringLiteral("--broad=餐饮")});
    // No district of a province is in the work list: only the statistics lead there.
    t.start(QStringLiteral("宁夏回族自治区"), QStringLiteral("餐饮"));
    ASSERT_TRUE(t.tickToEnd(300)) << t.view.panels[0].toStdString() << " / "
                                  << t.view.panels[1].toStdString();
    EXPECT_EQ(t.view.panels[0], "已完成");
    const SimAreas &areas = SimAreas::bundled();
    const QList<const SimArea *> leaves = areas.leavesOf(*areas.byCode(QStringLiteral("640000")));
    ASSERT_GT(leaves.size(), 10);
    EXPECT_EQ(t.stored(), acceptedListingRows(listingsOf(QStringLiteral("宁夏回族自治区"), leaves, 30),
                                              QStringLiteral("数据源G"), t.dir.path()));
    ASSERT_TRUE(t.view.summary);
    EXPECT_TRUE(t.view.summary->emptySearches.isEmpty())
        << t.view.summary->emptySearches.join(u';').toStdString();
    EXPECT_TRUE(t.view.summary->cappedSearches.isEmpty());
}

// A refused key hands over to the next; with none left the run stops with
// the service's reason, and the search stays in the work list.
TEST(TiandituKeyed, ARefusedKeyHandsOverAndTheLastOneStopsTheRun) {
    {
        KeyedRun t({QStringLiteral("--total=20"), QStringLiteral("--tianditu-key=GOOD")},
                   QStringLiteral("WRONG GOOD"));
        t.start(QStringLiteral("珠海市"), QStringLiteral("餐饮"));
        ASSERT_TRUE(t.tickToEnd(100));
        EXPECT_EQ(t.view.panels[0], "已完成");
        EXPECT_FALSE(t.stored().isEmpty());
        const QList<SentSearch> sent = sentSearches(t.sim.requestLog());
        ASSERT_GE(sent.size(), 2);
        EXPECT_EQ(sent[0].key, QStringLiteral("WRONG"));
        for (qsizetype i = 1; i < sent.size(); ++i)
            EXPECT_EQ(sent[i].key, QStringLiteral("GOOD"));
        EXPECT_EQ(sent[1].specify, sent[0].specify) << "the refused page is asked for again";
    }
    {
        KeyedRun t({QStringLiteral("--tianditu-key=GOOD"), QStringLiteral("--tianditu-key-status=USED=418")},
                   QStringLiteral("WRONG,USED"));
        QSignalSpy refused(&t.run, &RunController::runRefused);
        t.start(QStringLiteral("珠海市"), QStringLiteral("餐饮"));
        ASSERT_TRUE(t.tickToEnd(20));
        ASSERT_EQ(refused.size(), 1);
        EXPECT_TRUE(refused[0][0].toString().startsWith(QStringLiteral("天地图 访问受限或超出当日限额")))
            << refused[0][0].toString().toStdString();
        EXPECT_TRUE(t.stored().isEmpty());
        const std::optional<QStringList> pending = takeNextKeyword(t.run.dbconn());
        ASSERT_TRUE(pending);
        EXPECT_EQ(pending->value(0), QStringLiteral("珠海市@@@@@@餐饮"));
    }
}

// A server whose statistics name places outside the area asked for, a new one
// every time, besides one district of the city: only the district is
// followed, and the search ends.
class StrayStatisticsServer {
public:
    QString baseUrl() const { return m_server.url(QString()); }
    QStringList asked() const {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_asked;
    }

private:
    void answer(const httplib::Request &request, httplib::Response &response) {
        const QJsonObject post =
            QJsonDocument::fromJson(QByteArray::fromStdString(request.get_param_value("postStr"))).object();
        int fresh = 0;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_asked.append(post.value(QStringLiteral("specify")).toString());
            fresh = 100 + int(m_asked.size());
        }
        const QString body =
            QStringLiteral(R"({"resultType":2,"count":"60","statistics":{"count":60,"allAdmins":[)"
                           R"({"name":"外省","adminCode":1564501%1,"count":20},)"
                           R"({"name":"本省","adminCode":156440000,"count":20},)"
                           R"({"name":"天河区","adminCode":156440106,"count":20}]},)"
                           R"("status":{"infocode":1000,"cndesc":"服务正常"}})")
                .arg(fresh);
        response.set_content(body.toStdString(), "application/json;charset=UTF-8");
    }

    mutable std::mutex m_mutex;
    QStringList m_asked;
    // Last: it goes first, so no answer runs once the rest is gone.
    PageServer m_server{"/v2/search", [this](const httplib::Request &request, httplib::Response &response) {
                            answer(request, response);
                        }};
};

TEST(TiandituKeyed, StatisticsLeadOnlyIntoTheAreaAskedFor) {
    StrayStatisticsServer server;
    KeyedRun t({});
    t.pointServiceAt(QStringLiteral("tiandituApi"), server.baseUrl());
    t.start(QStringLiteral("广州市"), QStringLiteral("餐饮"));
    ASSERT_TRUE(t.tickToEnd(50)) << "the search never ended";
    EXPECT_EQ(t.view.panels[0], "已完成");
    // The city, the district its statistics name, then the work list's own
    // district searches of the city (whose statistics name nothing inside).
    const QStringList asked = server.asked();
    ASSERT_EQ(asked.size(), 1 + 1 + 11) << asked.join(u' ').toStdString();
    EXPECT_EQ(asked.mid(0, 2), QStringList({QStringLiteral("156440100"), QStringLiteral("156440106")}));
    for (const QString &code : asked)
        EXPECT_TRUE(code.startsWith(QStringLiteral("1564401"))) << code.toStdString();
}

} // namespace
