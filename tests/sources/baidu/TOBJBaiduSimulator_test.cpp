#include "BaiduService.h"
#include "CityTable.h"
#include "ListingGenerator.h"
#include "SimSettings.h"
#include "sources/baidu/BaiduMercator.h"
#include "sources/baidu/BaiduPage.h"
#include "sources/baidu/BaiduPaging.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// The simulated Baidu page as the driver and its worker meet it.
SimAnswer ask(const QString &target, int total = 25) {
    SimRequest request;
    request.target = target;
    const qsizetype question = target.indexOf(u'?');
    request.path = question < 0 ? target : target.left(question);
    if (question >= 0)
        request.query.setQuery(target.mid(question + 1));
    SimSettings settings;
    settings.total = total;
    return BaiduService().answer(request, settings, false);
}

QString search(const QString &text, int page) {
    return QStringLiteral("/?newmap=1&reqflag=pcmap&biz=1&from=webmap&da_par=direct&qt=s&wd=") +
           QString::fromLatin1(QUrl::toPercentEncoding(text)) +
           QStringLiteral("&pn=%1&nn=%2&t=1").arg(page).arg(page * 10);
}

TEST(BaiduSimulator, HomePageHasWhatTheDriverUsesAndNoDollar) {
    const QString page = QString::fromUtf8(ask(QStringLiteral("/")).body);
    for (const char *part : {"id=\"sole-input\"", "id=\"search-button\"", "'tid', 'toNextPage'",
                             "/?newmap=1&reqflag=pcmap&biz=1&from=webmap&da_par=", "qt=s", "da_src=searchBox",
                             "&nn=' + (pageNumber * 10)", "&t=' + Date.now()"})
        EXPECT_TRUE(page.contains(QLatin1String(part))) << part;
    EXPECT_FALSE(page.contains(QLatin1String("$")));
}

TEST(BaiduSimulator, AnswersPageByPageWithMercatorCoordinates) {
    SimQuery query;
    query.city = QStringLiteral("广州市");
    query.district = QStringLiteral("天河区");
    query.keyword = QStringLiteral("餐饮");
    int index = 0;
    for (int page = 0; page < 4; ++page) {
        const QByteArray body = ask(search(QStringLiteral("广州市 天河区 餐饮 "), page)).body;
        const QJsonArray content = QJsonDocument::fromJson(body).object()["content"].toArray();
        EXPECT_EQ(content.size(), page < 2 ? 10 : page == 2 ? 5 : 0) << page;
        for (const QJsonValue &value : content) {
            const SimListing listing = simListing(query, index++);
            const QJsonObject element = value.toObject();
            EXPECT_EQ(element["name"].toString(), listing.name);
            EXPECT_EQ(element["addr"].toString(), listing.address);
            // The driver's conversion gives the listing's own point back.
            const QStringList point =
                convertMercator(element["x"].toString(), element["y"].toString()).split('@');
            ASSERT_EQ(point.size(), 2);
            EXPECT_NEAR(point[0].toDouble(), listing.longitude, 2e-6);
            EXPECT_NEAR(point[1].toDouble(), listing.latitude, 2e-6);
        }
    }
}

TEST(BaiduSimulator, RewrittenPagesAreAnsweredAndAPlaceAloneHasNoListings) {
    const QString second = search(QStringLiteral("北京市  装修 "), 1);
    const QByteArray page3 = ask(baiduPageUrl(second, 2, 1700000000)).body;
    const QJsonArray content = QJsonDocument::fromJson(page3).object()["content"].toArray();
    ASSERT_EQ(content.size(), 5);
    SimQuery query;
    query.city = QStringLiteral("北京市");
    query.keyword = QStringLiteral("装修");
    EXPECT_EQ(content[0].toObject()["name"].toString(), simListing(query, 20).name);
    const BaiduPage place = parseBaiduPage(QString::fromUtf8(ask(search(QStringLiteral("北京市 "), 0)).body));
    EXPECT_TRUE(place.listings.isEmpty());
    EXPECT_TRUE(place.failure.isEmpty());
}

} // namespace
