#include "MapSimProcess.h"
#include "SimClient.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString encoded(const QString &text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

class MapSimAmapTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        simulator = std::make_unique<MapSimProcess>(
            QStringList{QStringLiteral("--total"), QStringLiteral("120"), QStringLiteral("--total-for"),
                        QStringLiteral("装修=0")});
    }
    static void TearDownTestSuite() { simulator.reset(); }
    void SetUp() override {
        ASSERT_TRUE(simulator->isRunning());
        client = std::make_unique<SimClient>(*simulator);
    }

    // A JSONP call as the API script makes it; returns the JSON inside the callback.
    QJsonObject call(const QString &path, const QString &query, const QString &key = QStringLiteral("k1")) {
        const HttpResponse response =
            client->get(path + QStringLiteral("?") + query + QStringLiteral("&key=") + key +
                        QStringLiteral("&callback=__amapsim7"));
        EXPECT_TRUE(response.ok);
        static const QRegularExpression jsonp(QStringLiteral("^__amapsim7\\((.*)\\);$"),
                                              QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch match = jsonp.match(response.body);
        EXPECT_TRUE(match.hasMatch()) << response.body.left(80).toStdString();
        return QJsonDocument::fromJson(match.captured(1).toUtf8()).object();
    }

    QJsonObject citySearch(const QString &city, const QString &keyword, int page, bool cityLimited = true) {
        return call(QStringLiteral("/v3/place/text"),
                    QStringLiteral("keywords=%1&city=%2&page=%3&offset=50&citylimit=%4")
                        .arg(encoded(keyword), encoded(city))
                        .arg(page)
                        .arg(cityLimited ? QStringLiteral("true") : QStringLiteral("false")));
    }

    static inline std::unique_ptr<MapSimProcess> simulator;
    std::unique_ptr<SimClient> client;
};

TEST_F(MapSimAmapTest, ApiScriptDefinesTheClassesThePageUses) {
    const HttpResponse script = client->get(QStringLiteral("/maps?v=1.4.15&key=k1"));
    ASSERT_TRUE(script.ok);
    for (const char *name : {"window.AMap", "service:", "plugin:", "PlaceSearch", "DistrictSearch", "LngLat",
                             "searchNearBy", "/v3/place/around", "/v3/place/text", "/v3/config/district"})
        EXPECT_TRUE(script.body.contains(QLatin1String(name))) << name;
}

TEST_F(MapSimAmapTest, RequestsWithoutAKeyAreRefused) {
    const QJsonObject refused = call(QStringLiteral("/v3/place/text"), "keywords=x&city=y", QString());
    EXPECT_EQ(refused["status"].toString(), "0");
    EXPECT_EQ(refused["info"].toString(), "INVALID_USER_KEY");
}

TEST_F(MapSimAmapTest, CitySearchPagesThroughTheListings) {
    QSet<QString> ids;
    int listed = 0;
    for (int page = 1; page <= 4; ++page) {
        const QJsonObject answer = citySearch("南京市", "餐饮", page);
        EXPECT_EQ(answer["info"].toString(), "OK");
        EXPECT_EQ(answer["count"].toString(), "120");
        const QJsonArray pois = answer["pois"].toArray();
        EXPECT_EQ(pois.size(), page < 3 ? 50 : page == 3 ? 20 : 0) << page;
        for (const QJsonValue &value : pois) {
            const QJsonObject poi = value.toObject();
            ids.insert(poi["id"].toString());
            EXPECT_EQ(poi["cityname"].toString(), "南京市");
            EXPECT_FALSE(poi["adname"].toString().isEmpty());
            EXPECT_FALSE(poi["address"].toString().startsWith("南京市"));
            EXPECT_TRUE(
                poi["location"].toString().contains(QRegularExpression("^\\d+\\.\\d{6},\\d+\\.\\d{6}$")));
            ++listed;
        }
    }
    EXPECT_EQ(ids.size(), listed);
    EXPECT_EQ(citySearch("南京市", "装修", 1)["count"].toString(), "0");
}

// As the service does, a text search that is not held to its city answers
// from other cities too.
TEST_F(MapSimAmapTest, WithoutCityLimitOtherCitiesAnswerToo) {
    QStringList cities;
    for (const QJsonValue &value : citySearch("南京市", "餐饮", 1, false)["pois"].toArray())
        cities.append(value.toObject()["cityname"].toString());
    ASSERT_EQ(cities.size(), 50);
    EXPECT_EQ(cities.count("南京市"), 40);
    EXPECT_EQ(cities.count("镇江市"), 10);
}

TEST_F(MapSimAmapTest, BigCitiesReportEightHundredOrMore) {
    for (const char *city : {"广州市", "北京市"})
        EXPECT_GE(citySearch(city, "餐饮", 1)["count"].toString().toInt(), 800) << city;
    EXPECT_LT(citySearch("杭州市", "餐饮", 1)["count"].toString().toInt(), 800);
}

TEST_F(MapSimAmapTest, AreasOfACityCanBeSearchedAroundTheirCentres) {
    const QJsonObject answer = call(QStringLiteral("/v3/config/district"),
                                    "keywords=" + encoded("广州市") + "&level=biz_area&subdistrict=2");
    const QJsonArray cities = answer["districts"].toArray();
    ASSERT_EQ(cities.size(), 1);
    EXPECT_EQ(cities[0]["name"].toString(), "广州市");
    QStringList centres;
    bool withAreas = false;
    bool withoutAreas = false;
    for (const QJsonValue &district : cities[0]["districts"].toArray()) {
        const QJsonArray areas = district["districts"].toArray();
        (areas.isEmpty() ? withoutAreas : withAreas) = true;
        if (areas.isEmpty())
            centres.append(district["center"].toString());
        for (const QJsonValue &area : areas)
            centres.append(area["center"].toString());
    }
    EXPECT_TRUE(withAreas && withoutAreas) << "both kinds of first-level entry";
    ASSERT_FALSE(centres.isEmpty());
    for (const QString &centre : centres) {
        const QJsonObject around =
            call(QStringLiteral("/v3/place/around"),
                 "keywords=" + encoded("餐饮") + "&location=" + centre + "&page=3&offset=50");
        EXPECT_EQ(around["count"].toString(), "120") << centre.toStdString();
        const QJsonArray pois = around["pois"].toArray();
        ASSERT_EQ(pois.size(), 20);
        EXPECT_EQ(pois[0]["cityname"].toString(), "广州市");
    }
    const QJsonObject nowhere = call(QStringLiteral("/v3/place/around"),
                                     "keywords=" + encoded("餐饮") + "&location=1.5,2.5&page=1&offset=50");
    EXPECT_EQ(nowhere["count"].toString(), "0");
}

} // namespace
