#include "../SimulatedRun.h"

#include "BaiduCoordinates.h"
#include "ListingGenerator.h"
#include "collect/CapturedRequestList.h"
#include "sources/baidu/BaiduMercator.h"
#include "sources/baidu/TOBJBaidu.h"

#include <QElapsedTimer>
#include <QUrl>
#include <gtest/gtest.h>
#include <optional>

namespace {

constexpr int baidu = 3;
const QString city = QStringLiteral("广州市");
const QString keyword = QStringLiteral("餐饮");

// The Baidu driver with real fetch workers against the in-process simulator:
// the page's own search requests are offered to the driver's capture list by
// hand, as the browser would.
struct BaiduWorkerRun : SimulatedRun {
    explicit BaiduWorkerRun(const QStringList &simulatorArguments)
        : SimulatedRun(baidu, simulatorArguments) {
        run.setDivisionFile(dir.filePath(QStringLiteral("missing.txt")));
        start(city, keyword);
    }
    // A search request of the page for the current pair, as the browser captures it.
    QString searchRequest(int page) const {
        const QString text = city + QStringLiteral("  ") + keyword + QLatin1Char(' ');
        QString url = sim.baseUrl() +
                      QStringLiteral("/?newmap=1&reqflag=pcmap&biz=1&from=webmap&da_par=direct&qt=s&wd=") +
                      QString::fromLatin1(QUrl::toPercentEncoding(text));
        url += page == 0 ? QStringLiteral("&da_src=searchBox&searchBox=1&nn=0&t=1")
                         : QStringLiteral("&pn=%1&nn=%2&t=1699999999000").arg(page).arg(page * 10);
        return url;
    }
    // One tick of the driver with the request captured: it starts the worker.
    void startWorkerFor(const QString &url) {
        run.state().runStep = 16;
        ASSERT_TRUE(captured.offer(url));
        driver->processDituBaidu();
        ASSERT_TRUE(captured.isEmpty()) << "the driver took the request";
    }
    bool requestArrives() {
        return QTest::qWaitFor([this] { return requestCount() > 0; }, 5000);
    }

    TOBJBaidu *driver = &useDriver<TOBJBaidu>(captured);
};

// What intake keeps of the first `count` listings of the pair.
QStringList expectedRows(int count, const QString &scratch) {
    QList<OfferedListing> offered;
    for (int i = 0; i < count; ++i) {
        const SimListing l = simListing({city, QString(), keyword}, i);
        const BaiduMercatorPoint point = baiduMercatorOf(l.longitude, l.latitude);
        const QStringList lngLat =
            convertMercator(QString::number(point.x), QString::number(point.y)).split(u'@');
        offered.append({l.name, l.phone, l.address, city, keyword + QLatin1Char(' '), lngLat[0], lngLat[1]});
    }
    return acceptedListingRows(offered, QStringLiteral("数据源C"), scratch);
}

struct PagingCase {
    const char *name;
    int total;
    int page; // of the captured request: 0 for the first page, 1 for paging
    int requests;
};

class BaiduWorkerPagingTest : public ::testing::TestWithParam<PagingCase> {};

// A first-page request is read once; paging reads from page 0 until four pages in
// a row bring the same first title (past the end, none), and every listing read
// reaches the database through the GUI thread.
TEST_P(BaiduWorkerPagingTest, EveryListingReadIsKept) {
    const PagingCase c = GetParam();
    BaiduWorkerRun t({QStringLiteral("--total=%1").arg(c.total)});
    t.startWorkerFor(t.searchRequest(c.page));
    ASSERT_TRUE(t.driver->waitForWorkers(30000));
    EXPECT_EQ(t.requestCount(), c.requests);
    const int read = c.page == 0 ? std::min(c.total, 10) : c.total;
    QTemporaryDir scratch;
    EXPECT_EQ(t.stored(), expectedRows(read, scratch.path()));
}

INSTANTIATE_TEST_SUITE_P(Totals, BaiduWorkerPagingTest,
                         ::testing::Values(PagingCase{"FirstPageOnly", 25, 0, 1},
                                           PagingCase{"ThreePagesThenFourEmpty", 25, 1, 7},
                                           PagingCase{"OnePageThenFourEmpty", 10, 1, 5},
                                           PagingCase{"NothingFound", 0, 1, 3}),
                         [](const auto &info) { return std::string(info.param.name); });

// A page that brings no answer is no empty page: it is asked for again after a
// pause, and every listing still arrives.
TEST(BaiduWorkers, APageWithoutAnAnswerIsAskedForAgain) {
    // Page 1 of the walk fails both of its attempts, then the service mends.
    BaiduWorkerRun t({QStringLiteral("--total=25"), QStringLiteral("--fault=baidu=http500:2@1")});
    t.startWorkerFor(t.searchRequest(1));
    ASSERT_TRUE(t.driver->waitForWorkers(30000));
    EXPECT_TRUE(t.run.isRunning());
    QTemporaryDir scratch;
    EXPECT_EQ(t.stored(), expectedRows(25, scratch.path()));
}

// Stopping the run ends the request in flight: no second try, no further page,
// nothing handed over.
TEST(BaiduWorkers, StopEndsTheRequestInFlight) {
    BaiduWorkerRun t({QStringLiteral("--fault=baidu=delay:1500")});
    t.startWorkerFor(t.searchRequest(1));
    ASSERT_TRUE(t.requestArrives());
    QElapsedTimer clock;
    clock.start();
    t.run.stopBtnClick();
    ASSERT_TRUE(t.driver->waitForWorkers(5000));
    EXPECT_LT(clock.elapsed(), 1000);
    QTest::qWait(100);
    EXPECT_EQ(t.requestCount(), 1);
    EXPECT_EQ(t.view.counter, "0");
    EXPECT_TRUE(t.stored().isEmpty());
}

// The driver going away (the window closing) mid-request neither waits for the
// answer nor lets the worker hand anything over later.
TEST(BaiduWorkers, GoingAwayMidRequestNeitherHangsNorHandsOver) {
    BaiduWorkerRun t({QStringLiteral("--fault=baidu=delay:2000")});
    t.startWorkerFor(t.searchRequest(1));
    ASSERT_TRUE(t.requestArrives());
    QElapsedTimer clock;
    clock.start();
    t.run.setDriver(nullptr);
    EXPECT_LT(clock.elapsed(), 1000);
    QTest::qWait(300);
    EXPECT_EQ(t.requestCount(), 1);
    EXPECT_EQ(t.view.counter, "0");
    EXPECT_TRUE(t.stored().isEmpty());
}

} // namespace
