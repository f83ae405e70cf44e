#include "sources/tianditu/TiandituSearch.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

TEST(TiandituSearchUrl, AsksForOneAreaByCodeWithTheKey) {
    const QString keyword = QStringLiteral("餐饮 & \"小吃\"+");
    const QUrl url(tiandituSearchUrl(QStringLiteral("https://api.tianditu.gov.cn"), keyword,
                                     tiandituAreaCode(QStringLiteral("440106")), 300, 300,
                                     QStringLiteral("k&ey=1")));
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.host(), QStringLiteral("api.tianditu.gov.cn"));
    EXPECT_EQ(url.path(), QStringLiteral("/v2/search"));
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("type"), QUrl::FullyDecoded), QStringLiteral("query"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("tk"), QUrl::FullyDecoded), QStringLiteral("k&ey=1"));
    const QJsonObject post =
        QJsonDocument::fromJson(query.queryItemValue(QStringLiteral("postStr"), QUrl::FullyDecoded).toUtf8())
            .object();
    EXPECT_EQ(post.value(QStringLiteral("keyWord")).toString(), keyword);
    EXPECT_EQ(post.value(QStringLiteral("specify")).toString(), QStringLiteral("156440106"));
    EXPECT_EQ(post.value(QStringLiteral("queryType")).toString(), QStringLiteral("12"));
    EXPECT_EQ(post.value(QStringLiteral("start")).toString(), QStringLiteral("300"));
    EXPECT_EQ(post.value(QStringLiteral("count")).toString(), QStringLiteral("300"));
    EXPECT_EQ(post.value(QStringLiteral("show")).toString(), QStringLiteral("2"));
}

TEST(TiandituSearchArea, OnlyAreasStrictlyInsideAreFollowed) {
    const std::tuple<const char *, const char *, bool> cases[] = {
        {"156440100", "156440000", true},  // a city of its province
        {"156440106", "156440000", true},  // a district of its province
        {"156441900", "156440000", true},  // a city without districts
        {"156440106", "156440100", true},  // a district of its city
        {"156110101", "156110000", true},  // a district of a municipality
        {"156450100", "156440000", false}, // another province's
        {"156440206", "156440100", false}, // another city's district
        {"156440100", "156440100", false}, // itself
        {"156440000", "156440100", false}, // its province
        {"156440100", "156440106", false}, // nothing is inside a district
        {"156440106x", "156440100", false}, {"440106", "156440100", false},
        {"157440106", "156440100", false},  {"", "156440100", false},
    };
    for (const auto &[area, outer, within] : cases)
        EXPECT_EQ(tiandituAreaWithin(QString::fromLatin1(area), QString::fromLatin1(outer)), within)
            << area << " in " << outer;
}

TEST(TiandituSearchAnswer, ReadsPointsStatisticsAndAreas) {
    const TiandituAnswer points = parseTiandituAnswer(QStringLiteral(
        R"({"resultType":1,"count":712,"keyword":"餐饮","pois":[{"name":"甲店","phone":"020-1","address":"路1号",)"
        R"("lonlat":"113.361,23.124"}],"status":{"infocode":1000,"cndesc":"服务正常"}})"));
    EXPECT_EQ(points.resultType, TiandituAnswer::Points);
    EXPECT_EQ(points.infocode, 1000);
    EXPECT_EQ(points.count, 712);
    ASSERT_EQ(points.pois.size(), 1);
    EXPECT_EQ(points.pois[0].longitude, QStringLiteral("113.361"));
    EXPECT_EQ(points.pois[0].latitude, QStringLiteral("23.124"));

    const TiandituAnswer statistics = parseTiandituAnswer(QStringLiteral(
        R"({"resultType":2,"count":"30","statistics":{"count":30,"allAdmins":[)"
        R"({"name":"天河区","adminCode":156440106,"count":20,"isleaf":true},)"
        R"({"name":"越秀区","adminCode":"156440104","count":"10"},{"name":"无代码","count":3}]},)"
        R"("status":{"infocode":1000}})"));
    EXPECT_EQ(statistics.resultType, TiandituAnswer::Statistics);
    EXPECT_EQ(statistics.count, 30);
    ASSERT_EQ(statistics.areas.size(), 2) << "an area without a code cannot be asked for";
    EXPECT_EQ(statistics.areas[0].code, QStringLiteral("156440106"));
    EXPECT_EQ(statistics.areas[0].count, 20);
    EXPECT_EQ(statistics.areas[1].code, QStringLiteral("156440104"));
    EXPECT_EQ(statistics.areas[1].name, QStringLiteral("越秀区"));

    const TiandituAnswer area = parseTiandituAnswer(QStringLiteral(
        R"({"resultType":3,"area":{"name":"天河区","lonlat":"113.36,23.12"},"status":{"infocode":1000}})"));
    EXPECT_EQ(area.resultType, TiandituAnswer::Area);
    EXPECT_EQ(area.areaName, QStringLiteral("天河区"));
    EXPECT_TRUE(area.pois.isEmpty());

    const TiandituAnswer outOfRange =
        parseTiandituAnswer(QStringLiteral(R"({"status":{"infocode":2007,"cndesc":"超出范围"}})"));
    EXPECT_EQ(outOfRange.infocode, tiandituOutOfRangeInfocode);
    EXPECT_TRUE(outOfRange.valid);
    EXPECT_FALSE(parseTiandituAnswer(QStringLiteral("not json")).valid);
    EXPECT_FALSE(parseTiandituAnswer(QStringLiteral(R"({"resultType":1,"pois":[{"na)")).valid) << "cut off";
}

} // namespace
