#include "MapSimProcess.h"
#include "SimClient.h"

#include "util/UrlEncode.h"

#include <QHash>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

const QString defaultKey = QStringLiteral("MAPSIM-TIANDITU-KEY-0001");

// tk is left out when key is null.
QString searchPath(const QString &postStr, const QString &key = defaultKey,
                   const QString &type = QStringLiteral("query")) {
    QString path = QStringLiteral("/v2/search?postStr=") + urlEncodeQueryValue(postStr) +
                   QStringLiteral("&type=") + type;
    if (!key.isNull())
        path += QStringLiteral("&tk=") + key;
    return path;
}

// A search within an area, its members as strings as the documentation types them.
QString areaSearch(const QString &keyword, const QString &specify, int start, int count,
                   const QString &key = defaultKey) {
    return searchPath(QStringLiteral("{\"keyWord\":\"%1\",\"queryType\":\"12\",\"specify\":\"%2\","
                                     "\"start\":\"%3\",\"count\":\"%4\"}")
                          .arg(keyword, specify)
                          .arg(start)
                          .arg(count),
                      key);
}

QJsonObject jsonOf(const SimReply &reply) {
    return QJsonDocument::fromJson(reply.body).object();
}

// "HTTP status", the code of a refused key, the infocode, and the kind of
// result with its total and how many pois or areas came.
QString outcome(const SimReply &reply) {
    const QJsonObject json = jsonOf(reply);
    QString text = QString::number(reply.status);
    if (json.contains(QStringLiteral("code")))
        text += QStringLiteral(" code %1").arg(json[QStringLiteral("code")].toInt());
    if (json[QStringLiteral("status")].isObject())
        text += QStringLiteral(" infocode %1")
                    .arg(json[QStringLiteral("status")][QStringLiteral("infocode")].toInt());
    const int total = json[QStringLiteral("count")].toInt(-1);
    switch (json[QStringLiteral("resultType")].toInt()) {
    case 1:
        text += QStringLiteral(" points %1/%2").arg(total).arg(json[QStringLiteral("pois")].toArray().size());
        break;
    case 2:
        text += QStringLiteral(" statistics %1/%2")
                    .arg(total)
                    .arg(json[QStringLiteral("statistics")][QStringLiteral("allAdmins")].toArray().size());
        break;
    default:
        break;
    }
    return text;
}

// 广州市 has 11 districts, 北京市 16, 广东省 21 cities with 121 leaves (东莞市 and
// 中山市 have no districts) in the bundled division list.
class MapSimTiandituApiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        simulator = std::make_unique<MapSimProcess>(QStringList{
            QStringLiteral("--total-for=餐饮=450"), QStringLiteral("--total-for=超市=7"),
            QStringLiteral("--broad=酒店"), QStringLiteral("--tianditu-key-status=SPENT-KEY=418")});
    }
    static void TearDownTestSuite() { simulator.reset(); }
    void SetUp() override {
        ASSERT_TRUE(simulator->isRunning());
        client = std::make_unique<SimClient>(*simulator);
    }
    QJsonObject search(const QString &keyword, const QString &specify, int start = 0, int count = 300) {
        return jsonOf(client->raw(areaSearch(keyword, specify, start, count)));
    }

    static inline std::unique_ptr<MapSimProcess> simulator;
    std::unique_ptr<SimClient> client;
};

struct RequestCase {
    const char *what;
    QString path;
    const char *outcome;
};

void PrintTo(const RequestCase &c, std::ostream *out) {
    *out << c.what;
}

class TiandituApiRequestTest : public MapSimTiandituApiTest,
                               public ::testing::WithParamInterface<RequestCase> {};

TEST_P(TiandituApiRequestTest, AnswersAsTheServiceDoes) {
    const RequestCase &c = GetParam();
    const SimReply reply = client->raw(c.path);
    EXPECT_EQ(outcome(reply).toStdString(), c.outcome) << reply.body.toStdString();
}

const QString tianhe = QStringLiteral("156440106");
const QString guangzhou = QStringLiteral("156440100");

INSTANTIATE_TEST_SUITE_P(
    Requests, TiandituApiRequestTest,
    ::testing::Values(
        RequestCase{"no key", areaSearch(QStringLiteral("餐饮"), tianhe, 0, 10, QString()),
                    "403 code 301001"},
        RequestCase{"unknown key",
                    areaSearch(QStringLiteral("餐饮"), tianhe, 0, 10, QStringLiteral("NOT-A-KEY")),
                    "403 code 301001"},
        RequestCase{"key over its daily limit",
                    areaSearch(QStringLiteral("餐饮"), tianhe, 0, 10, QStringLiteral("SPENT-KEY")), "418"},
        RequestCase{"start past 300", areaSearch(QStringLiteral("餐饮"), tianhe, 301, 10),
                    "200 infocode 2007"},
        RequestCase{"start before 0", areaSearch(QStringLiteral("餐饮"), tianhe, -1, 10),
                    "200 infocode 2007"},
        RequestCase{"count 0", areaSearch(QStringLiteral("餐饮"), tianhe, 0, 0), "200 infocode 2007"},
        RequestCase{"count past 300", areaSearch(QStringLiteral("餐饮"), tianhe, 0, 301),
                    "200 infocode 2007"},
        RequestCase{"district, first page", areaSearch(QStringLiteral("餐饮"), tianhe, 0, 300),
                    "200 infocode 1000 points 450/300"},
        RequestCase{"district, last page", areaSearch(QStringLiteral("餐饮"), tianhe, 300, 300),
                    "200 infocode 1000 points 450/150"},
        RequestCase{"start at the total", areaSearch(QStringLiteral("超市"), tianhe, 7, 10),
                    "200 infocode 1000 points 7/0"},
        RequestCase{"district by name", areaSearch(QStringLiteral("餐饮"), QStringLiteral("天河区"), 0, 10),
                    "200 infocode 1000 points 450/10"},
        RequestCase{"members as numbers",
                    searchPath(QStringLiteral(
                        R"({"keyWord":"餐饮","queryType":12,"specify":156440106,"start":290,"count":20})")),
                    "200 infocode 1000 points 450/20"},
        RequestCase{"city", areaSearch(QStringLiteral("餐饮"), guangzhou, 0, 300),
                    "200 infocode 1000 points 4950/300"},
        RequestCase{"municipality", areaSearch(QStringLiteral("超市"), QStringLiteral("156110000"), 0, 300),
                    "200 infocode 1000 points 112/112"},
        RequestCase{"broad keyword over a city", areaSearch(QStringLiteral("酒店"), guangzhou, 0, 10),
                    "200 infocode 1000 statistics 1320/11"},
        RequestCase{"broad keyword over a district", areaSearch(QStringLiteral("酒店"), tianhe, 0, 10),
                    "200 infocode 1000 points 120/10"},
        RequestCase{"province", areaSearch(QStringLiteral("超市"), QStringLiteral("156440000"), 0, 10),
                    "200 infocode 1000 statistics 847/21"},
        RequestCase{"unknown code", areaSearch(QStringLiteral("餐饮"), QStringLiteral("156999999"), 0, 10),
                    "200 infocode 1001"},
        RequestCase{"code without 156", areaSearch(QStringLiteral("餐饮"), QStringLiteral("440106"), 0, 10),
                    "200 infocode 1001"},
        RequestCase{"search in a view",
                    searchPath(QStringLiteral(R"({"keyWord":"餐饮","queryType":"1","level":"12",)"
                                              R"("mapBound":"113,23,114,24","start":"0","count":"10"})")),
                    "200 infocode 1001"},
        RequestCase{
            "no specify",
            searchPath(QStringLiteral(R"({"keyWord":"餐饮","queryType":"12","start":"0","count":"10"})")),
            "200 infocode 1001"},
        RequestCase{"no keyWord",
                    searchPath(QStringLiteral(R"({"queryType":"12","specify":"156440106",)"
                                              R"("start":"0","count":"10"})")),
                    "200 infocode 1001"},
        RequestCase{"type other than query",
                    searchPath(QStringLiteral(R"({"keyWord":"餐饮","queryType":"12","specify":"156440106",)"
                                              R"("start":"0","count":"10"})"),
                               defaultKey, QStringLiteral("search")),
                    "200 infocode 1001"},
        RequestCase{"postStr not JSON", searchPath(QStringLiteral("{keyWord:餐饮")), "200 infocode 1001"}));

TEST_F(MapSimTiandituApiTest, PagesOfADistrictAreDistinctListingsInIt) {
    ASSERT_TRUE(client->clearLog());
    const QStringList paths{areaSearch(QStringLiteral("餐饮"), tianhe, 0, 300),
                            areaSearch(QStringLiteral("餐饮"), tianhe, 300, 300)};
    const QRegularExpression lonlat(QStringLiteral("^(\\d+\\.\\d{6}),(\\d+\\.\\d{6})$"));
    QSet<QString> names;
    for (const QString &path : paths) {
        for (const QJsonValue &poi : jsonOf(client->raw(path))[QStringLiteral("pois")].toArray()) {
            names.insert(poi[QStringLiteral("name")].toString());
            const QRegularExpressionMatch match = lonlat.match(poi[QStringLiteral("lonlat")].toString());
            ASSERT_TRUE(match.hasMatch()) << poi[QStringLiteral("lonlat")].toString().toStdString();
            EXPECT_NEAR(match.captured(1).toDouble(), 113.26, 0.25);
            EXPECT_NEAR(match.captured(2).toDouble(), 23.13, 0.25);
            EXPECT_EQ(poi[QStringLiteral("province")].toString(), QStringLiteral("广东省"));
            EXPECT_EQ(poi[QStringLiteral("city")].toString(), QStringLiteral("广州市"));
            EXPECT_EQ(poi[QStringLiteral("county")].toString(), QStringLiteral("天河区"));
            EXPECT_EQ(poi[QStringLiteral("countyCode")].toString(), tianhe);
            EXPECT_TRUE(poi[QStringLiteral("address")].toString().startsWith(QStringLiteral("广州市天河区")));
        }
    }
    EXPECT_EQ(names.size(), 450);
    EXPECT_EQ(client->requestLog(), paths);
}

TEST_F(MapSimTiandituApiTest, ACityAnswersItsDistrictsOneAfterAnother) {
    const QJsonObject city = search(QStringLiteral("超市"), guangzhou);
    // Runs of one district each, in code order.
    QStringList codes;
    QHash<QString, QJsonArray> poisOf;
    for (const QJsonValue &poi : city[QStringLiteral("pois")].toArray()) {
        const QString code = poi[QStringLiteral("countyCode")].toString();
        if (codes.isEmpty() || codes.last() != code)
            codes << code;
        poisOf[code].append(poi);
    }
    ASSERT_EQ(codes.size(), 11);
    EXPECT_TRUE(std::is_sorted(codes.cbegin(), codes.cend()));
    int sum = 0;
    for (const QString &code : codes) {
        const QJsonObject district = search(QStringLiteral("超市"), code);
        sum += district[QStringLiteral("count")].toInt();
        EXPECT_EQ(district[QStringLiteral("pois")].toArray(), poisOf.value(code)) << code.toStdString();
    }
    EXPECT_EQ(city[QStringLiteral("count")].toInt(), sum);
}

// Every area a statistics answer lists answers points of the count it gave;
// a leaf's points all lie in it.
TEST_F(MapSimTiandituApiTest, StatisticsListAreasThatAnswerTheirCounts) {
    const struct {
        const char *keyword;
        QString specify;
    } searches[] = {{"酒店", guangzhou}, {"超市", QStringLiteral("156440000")}};
    for (const auto &s : searches) {
        const QString keyword = QString::fromUtf8(s.keyword);
        const QJsonObject answer = search(keyword, s.specify);
        const QJsonObject statistics = answer[QStringLiteral("statistics")].toObject();
        const QJsonArray admins = statistics[QStringLiteral("allAdmins")].toArray();
        ASSERT_FALSE(admins.isEmpty()) << s.keyword;
        EXPECT_EQ(statistics[QStringLiteral("adminCount")].toInt(), admins.size());
        EXPECT_FALSE(statistics[QStringLiteral("priorityCitys")].toArray().isEmpty());
        int sum = 0;
        QSet<bool> leafFlags;
        for (const QJsonValue &admin : admins) {
            const QString code = QString::number(admin[QStringLiteral("adminCode")].toInt());
            const int count = admin[QStringLiteral("count")].toInt();
            sum += count;
            const QJsonObject points = search(keyword, code, 0, 1);
            EXPECT_EQ(points[QStringLiteral("resultType")].toInt(), 1) << code.toStdString();
            EXPECT_EQ(points[QStringLiteral("count")].toInt(), count) << code.toStdString();
            const bool isLeaf = admin[QStringLiteral("isleaf")].toBool();
            leafFlags.insert(isLeaf);
            const QJsonObject last = search(keyword, code, count - 1, 1);
            EXPECT_EQ(last[QStringLiteral("pois")][0][QStringLiteral("countyCode")].toString() == code,
                      isLeaf)
                << code.toStdString();
        }
        EXPECT_EQ(statistics[QStringLiteral("count")].toInt(), sum);
        EXPECT_EQ(answer[QStringLiteral("count")].toInt(), sum);
        EXPECT_EQ(leafFlags.size(), s.specify == guangzhou ? 1 : 2) << "东莞市 is a leaf among cities";
    }
}

// Keys and broad keywords from the command line and from /_sim/config.
TEST(MapSimTiandituApiSettings, KeysAndBroadKeywordsAreTheChosenOnes) {
    MapSimProcess simulator({QStringLiteral("--tianditu-key"), QStringLiteral("KEY-A"),
                             QStringLiteral("--tianditu-key=KEY-B"), QStringLiteral("--tianditu-key-status"),
                             QStringLiteral("KEY-SPENT=418")});
    ASSERT_TRUE(simulator.isRunning());
    SimClient client(simulator);
    ASSERT_TRUE(client.configure(QStringLiteral("tianditu-key=KEY-C&tianditu-key-status=KEY-GONE=403")));
    const auto statuses = [&client] {
        QStringList found;
        for (const char *key :
             {"KEY-A", "KEY-B", "KEY-C", "KEY-SPENT", "KEY-GONE", "MAPSIM-TIANDITU-KEY-0001"})
            found << QString::number(
                client.raw(areaSearch(QStringLiteral("装修"), guangzhou, 0, 10, QLatin1String(key))).status);
        return found;
    };
    EXPECT_EQ(statuses(), (QStringList{"200", "200", "200", "418", "403", "403"}))
        << "the default key is accepted only while no key is chosen";
    ASSERT_TRUE(client.configure(QStringLiteral("fault=tiandituApi=http429")));
    EXPECT_EQ(statuses(), (QStringList{"429", "429", "429", "418", "403", "403"}))
        << "a refused key keeps its own answer";

    ASSERT_TRUE(client.configure(QStringLiteral("clear-faults=1")));
    const auto resultType = [&client] {
        return jsonOf(
                   client.raw(areaSearch(QStringLiteral("装修"), guangzhou, 0, 10, QStringLiteral("KEY-A"))))
            .value(QStringLiteral("resultType"))
            .toInt();
    };
    EXPECT_EQ(resultType(), 1);
    ASSERT_TRUE(client.configure(QStringLiteral("broad=") + urlEncodeQueryValue(QStringLiteral("装修"))));
    EXPECT_EQ(resultType(), 2);
}

} // namespace
