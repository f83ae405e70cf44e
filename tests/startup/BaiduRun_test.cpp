#include "ListingRows.h"
#include "PageServer.h"
#include "RunHarness.h"
#include "sources/baidu/BaiduMercator.h"

#include "BaiduCoordinates.h"
#include "BaiduService.h"
#include "ListingGenerator.h"
#include "MapSimulator.h"
#include "SimSettings.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The simulator's Baidu page and search answers alone on a port of their own:
// both live at "/", which the shared simulator may give to another service.
class BaiduServer {
public:
    explicit BaiduServer(int total) { m_settings.total = total; }
    QString baseUrl() const { return m_server.url(QString()); }

private:
    void answer(const httplib::Request &request, httplib::Response &response) {
        const SimAnswer answer = m_service.answer(simRequestOf(request), m_settings, false);
        response.status = answer.status;
        response.set_content(answer.body.constData(), size_t(answer.body.size()),
                             answer.contentType.constData());
    }

    SimSettings m_settings;
    BaiduService m_service;
    // Last: it goes first, so no answer runs once the rest is gone.
    PageServer m_server{".*", [this](const httplib::Request &request, httplib::Response &response) {
                            answer(request, response);
                        }};
};

// What intake keeps of the simulator's first `total` listings of each city.
QStringList expectedRows(const QStringList &cities, int total, const QString &scratch) {
    QList<OfferedListing> offered;
    for (const QString &city : cities) {
        for (int i = 0; i < total; ++i) {
            const SimListing l = simListing({city, QString(), QStringLiteral("餐饮")}, i);
            const BaiduMercatorPoint point = baiduMercatorOf(l.longitude, l.latitude);
            const QStringList lngLat =
                convertMercator(QString::number(point.x), QString::number(point.y)).split(u'@');
            // What the service sent, converted back: the listing's own point.
            EXPECT_NEAR(lngLat[0].toDouble(), l.longitude, 2e-6);
            EXPECT_NEAR(lngLat[1].toDouble(), l.latitude, 2e-6);
            offered.append({l.name, l.phone, l.address, city, QStringLiteral("餐饮 "), lngLat[0], lngLat[1]});
        }
    }
    return acceptedListingRows(offered, QStringLiteral("数据源C"), scratch);
}

class BaiduRunTest : public ::testing::TestWithParam<int> {};

// 25 listings are three pages, 7 only one: the page's own first request, sent
// by the search click before the script reports the search as sent, is the only
// request of such a search, and it must be captured too.
TEST_P(BaiduRunTest, TwoCitiesCollectEveryListingWithConvertedCoordinates) {
    const int total = GetParam();
    BaiduServer server(total);
    RunHarness h;
    h.pointServiceAt(QStringLiteral("baidu"), server.baseUrl());
    QTemporaryDir scratch;
    // No division list: the cities are searched as a whole.
    h.run.setDivisionFile(h.filePath(QStringLiteral("missing.txt")));
    // The driver made for the run reads the process's capture list.
    CapturedRequestList::shared().clear();
    ASSERT_TRUE(h.attachBrowser(CapturedRequestList::shared()));

    h.start(SourceId::Baidu, QStringLiteral("南京市\n杭州市"), QStringLiteral("餐饮"));
    ASSERT_TRUE(h.running());
    EXPECT_TRUE(h.waitForEnd(120000));
    EXPECT_EQ(h.view.panels[0], "已完成");
    EXPECT_EQ(storedListingRows(h.databasePath()),
              expectedRows({QStringLiteral("南京市"), QStringLiteral("杭州市")}, total, scratch.path()));
}

INSTANTIATE_TEST_SUITE_P(Totals, BaiduRunTest, ::testing::Values(25, 7));

} // namespace
