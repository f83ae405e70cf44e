#include "MapSimProcess.h"
#include "SimClient.h"
#include "SimRequests.h"
#include "sources/tencent/TencentLimitHeader.h"

#include <QJsonArray>
#include <QSet>

#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

using SimRequests::tencentKey;
using SimRequests::tencentSearch;

class MapSimTencentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        simulator = std::make_unique<MapSimProcess>(QStringList{
            QStringLiteral("--total"), QStringLiteral("45"), QStringLiteral("--total-for"),
            QStringLiteral("装修=0"), QStringLiteral("--total-for"), QStringLiteral("餐饮=1000")});
    }
    static void TearDownTestSuite() { simulator.reset(); }
    void SetUp() override {
        ASSERT_TRUE(simulator->isRunning());
        client = std::make_unique<SimClient>(*simulator);
    }

    static inline std::unique_ptr<MapSimProcess> simulator;
    std::unique_ptr<SimClient> client;
};

TEST_F(MapSimTencentTest, WrongOrMissingKeyGetsAnErrorWithoutQueryOk) {
    for (const QString &key : {QStringLiteral("WRONG-KEY-0000000000"), QString()}) {
        const HttpResponse response =
            client->get(tencentSearch(QStringLiteral("酒店"), QStringLiteral("广州市"), key, 20, 1));
        ASSERT_TRUE(response.ok);
        EXPECT_FALSE(response.body.contains(QStringLiteral("query ok"))) << key.toStdString();
        const QJsonObject answer = QJsonDocument::fromJson(response.body.toUtf8()).object();
        EXPECT_NE(answer[QStringLiteral("status")].toInt(0), 0);
        EXPECT_FALSE(answer.contains(QStringLiteral("data")));
    }
    EXPECT_TRUE(
        client->get(tencentSearch(QStringLiteral("酒店"), QStringLiteral("广州市"), tencentKey, 20, 1))
            .body.contains(QStringLiteral("query ok")));
}

struct TencentPageCase {
    const char *keyword;
    int pageSize;
    int pageIndex;
    int expectedCount; // the total the answer reports
    int expectedData;
};

void PrintTo(const TencentPageCase &c, std::ostream *out) {
    *out << c.keyword << " page_size " << c.pageSize << " page_index " << c.pageIndex;
}

class TencentPagingTest : public MapSimTencentTest, public ::testing::WithParamInterface<TencentPageCase> {};

TEST_P(TencentPagingTest, HonoursPageSizeAndPageIndex) {
    const TencentPageCase &c = GetParam();
    const QJsonObject answer = client->getJson(tencentSearch(
        QString::fromUtf8(c.keyword), QStringLiteral("广州市"), tencentKey, c.pageSize, c.pageIndex));
    EXPECT_EQ(answer[QStringLiteral("message")].toString(), QLatin1String("query ok"));
    EXPECT_EQ(answer[QStringLiteral("count")].toInt(-1), c.expectedCount);
    EXPECT_EQ(answer[QStringLiteral("data")].toArray().size(), c.expectedData);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, TencentPagingTest,
    ::testing::Values(TencentPageCase{"装修", 20, 1, 0, 0}, TencentPageCase{"酒店", 20, 1, 45, 20},
                      TencentPageCase{"酒店", 20, 2, 45, 20}, TencentPageCase{"酒店", 20, 3, 45, 5},
                      TencentPageCase{"酒店", 20, 4, 45, 0}, TencentPageCase{"酒店", 10, 5, 45, 5},
                      TencentPageCase{"酒店", 50, 1, 45, 20}, TencentPageCase{"餐饮", 20, 10, 1000, 20},
                      // Past the 200 a search serves: the last page again.
                      TencentPageCase{"餐饮", 20, 11, 1000, 20}));

TEST_F(MapSimTencentTest, PagesOfOneQueryDoNotOverlap) {
    QSet<QString> titles;
    for (int page = 1; page <= 3; ++page) {
        const QJsonArray data = client
                                    ->getJson(tencentSearch(QStringLiteral("酒店"), QStringLiteral("广州市"),
                                                            tencentKey, 20, page))
                                    .value(QStringLiteral("data"))
                                    .toArray();
        for (const QJsonValue &place : data)
            titles.insert(place[QStringLiteral("title")].toString());
    }
    EXPECT_EQ(titles.size(), 45);
}

TEST_F(MapSimTencentTest, RegionWithDistrictPlacesListingsInThatDistrict) {
    const QJsonArray data = client
                                ->getJson(tencentSearch(QStringLiteral("餐饮 "),
                                                        QStringLiteral("北京市朝阳区"), tencentKey, 20, 2))
                                .value(QStringLiteral("data"))
                                .toArray();
    ASSERT_EQ(data.size(), 20);
    for (const QJsonValue &place : data) {
        EXPECT_TRUE(place[QStringLiteral("address")].toString().startsWith(QStringLiteral("北京市朝阳区")));
        const QJsonObject location = place[QStringLiteral("location")].toObject();
        EXPECT_NEAR(location[QStringLiteral("lat")].toDouble(), 39.90, 0.2);
        EXPECT_NEAR(location[QStringLiteral("lng")].toDouble(), 116.41, 0.2);
        EXPECT_FALSE(place[QStringLiteral("title")].toString().isEmpty());
        EXPECT_TRUE(place.toObject().contains(QStringLiteral("tel")));
    }
}

TEST_F(MapSimTencentTest, TrailingSpaceOfTheKeywordFindsTheSameListings) {
    const QJsonValue plain = client->getJson(tencentSearch(QStringLiteral("酒店"), QStringLiteral("广州市"),
                                                           tencentKey, 20, 2))[QStringLiteral("data")];
    const QJsonValue spaced = client->getJson(tencentSearch(QStringLiteral("酒店 "), QStringLiteral("广州市"),
                                                            tencentKey, 20, 2))[QStringLiteral("data")];
    EXPECT_EQ(plain, spaced);
    EXPECT_EQ(plain.toArray().size(), 20);
}

// Several keys are accepted; some keys have a status of their own, and the
// fault status:N leaves a key's own answer alone.
TEST(MapSimTencentKeys, EachKeyGetsItsOwnStatus) {
    MapSimProcess simulator({QStringLiteral("--key"), QStringLiteral("KEY-A"), QStringLiteral("--key=KEY-B"),
                             QStringLiteral("--key-status"), QStringLiteral("KEY-SPENT=121")});
    ASSERT_TRUE(simulator.isRunning());
    SimClient client(simulator);
    ASSERT_TRUE(client.configure(QStringLiteral("key=KEY-C&key-status=KEY-BUSY=120")));
    const auto statuses = [&client] {
        QStringList found;
        for (const char *key : {"KEY-A", "KEY-B", "KEY-C", "KEY-SPENT", "KEY-BUSY", "MAPSIM-TENCENT-KEY-0001",
                                "KEY-OTHER", "ABCDE-FGHIJ-KLMNO-PQRST-UVWXY-Z1234"}) {
            const QJsonObject answer = client.getJson(
                tencentSearch(QStringLiteral("酒店"), QStringLiteral("广州市"), QLatin1String(key), 20, 1));
            found << QStringLiteral("%1 %2")
                         .arg(answer[QStringLiteral("status")].toInt(-1))
                         .arg(answer[QStringLiteral("message")].toString());
        }
        return found;
    };
    const QString ok = QStringLiteral("0 query ok");
    const QString wrongKey = QStringLiteral("311 key格式错误");
    const QString unknownKey = QStringLiteral("190 无效的KEY");
    const QString daily = QStringLiteral("121 此key每日调用量已达到上限");
    const QString perSecond = QStringLiteral("120 此key每秒请求量已达到上限");
    EXPECT_EQ(statuses(), (QStringList{ok, ok, ok, daily, perSecond, wrongKey, wrongKey, unknownKey}))
        << "the default key is accepted only while no key is chosen";
    ASSERT_TRUE(client.configure(QStringLiteral("fault=tencent=status:199")));
    const QString noWebService = QStringLiteral("199 此key未开启webservice功能");
    EXPECT_EQ(statuses(), (QStringList{noWebService, noWebService, noWebService, daily, perSecond, wrongKey,
                                       wrongKey, unknownKey}));
}

TEST_F(MapSimTencentTest, MalformedBoundaryIsAnError) {
    const QString path = urlEncode(
        QStringLiteral("/ws/place/v1/search?keyword=酒店&boundary=nearby(1,2,3)&key=") + tencentKey);
    const QJsonObject answer = client->getJson(path);
    EXPECT_NE(answer[QStringLiteral("status")].toInt(0), 0);
    EXPECT_FALSE(answer.contains(QStringLiteral("data")));
}

// Each key has its own day. The figures stated with every answer rise with each
// request answered; the request after the last one allowed gets 121 and uses
// nothing; a limit raised while running lets the key go on from where it stood.
TEST(MapSimTencentLimit, EachKeyCountsTowardsItsOwnLimitThenGets121) {
    const QString first = QStringLiteral("KEY-FIRST-0001");
    const QString second = QStringLiteral("KEY-SECOND-0002");
    MapSimProcess simulator({QStringLiteral("--key"), first, QStringLiteral("--key"), second,
                             QStringLiteral("--tencent-limit"), QStringLiteral("3"),
                             QStringLiteral("--tencent-qps"), QStringLiteral("1000"),
                             QStringLiteral("--tencent-used"), first + QStringLiteral("=1")});
    ASSERT_TRUE(simulator.isRunning());
    SimClient client(simulator);
    struct Step {
        QString key;
        int status;
        qint64 used; // as the header states it after the answer
        qint64 limit;
    };
    const auto check = [&](const Step &step) {
        const HttpResponse response =
            client.get(tencentSearch(QStringLiteral("酒店"), QStringLiteral("广州市"), step.key, 20, 1));
        ASSERT_TRUE(response.ok);
        const QJsonObject answer = QJsonDocument::fromJson(response.body.toUtf8()).object();
        EXPECT_EQ(answer[QStringLiteral("status")].toInt(-1), step.status);
        if (step.status == 121) {
            EXPECT_EQ(answer[QStringLiteral("message")].toString(),
                      QStringLiteral("此key每日调用量已达到上限"));
        }
        const std::optional<KeyAllowance> stated =
            parseTencentLimit(headerValue(response.headers, "x-limit"));
        ASSERT_TRUE(stated.has_value()) << headerValue(response.headers, "X-LIMIT").toStdString();
        EXPECT_EQ(stated->usedToday, step.used);
        EXPECT_EQ(stated->dailyLimit, step.limit);
        EXPECT_EQ(stated->perSecondLimit, 1000) << "the rate set for the keys";
    };
    for (const Step &step : {Step{first, 0, 2, 3}, Step{second, 0, 1, 3}, Step{first, 0, 3, 3},
                             Step{first, 121, 3, 3}, Step{second, 0, 2, 3}, Step{first, 121, 3, 3}}) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(step.key).arg(step.used).toStdString());
        check(step);
    }
    ASSERT_TRUE(client.configure(QStringLiteral("tencent-limit=4")));
    check({first, 0, 4, 4});
    check({first, 121, 4, 4});

    const HttpResponse unknown = client.get(tencentSearch(QStringLiteral("酒店"), QStringLiteral("广州市"),
                                                          QStringLiteral("KEY-NOBODY-0003"), 20, 1));
    EXPECT_TRUE(headerValue(unknown.headers, "X-LIMIT").isEmpty())
        << "a key the service does not know has no figures";
}

} // namespace

// More requests in one second than the key may make get the service's 120 and
// use nothing of the day; the next second the key goes on.
TEST(MapSimTencentLimit, PastItsRateInASecondAKeyGets120) {
    const QString key = QStringLiteral("KEY-RATE-0001");
    MapSimProcess simulator({QStringLiteral("--key"), key, QStringLiteral("--tencent-qps"),
                             QStringLiteral("2"), QStringLiteral("--tencent-limit"), QStringLiteral("100")});
    ASSERT_TRUE(simulator.isRunning());
    SimClient client(simulator);
    const QString path = tencentSearch(QStringLiteral("酒店"), QStringLiteral("广州市"), key, 20, 1);
    const auto statusOf = [](const HttpResponse &response) {
        return QJsonDocument::fromJson(response.body.toUtf8()).object()[QStringLiteral("status")].toInt(-1);
    };
    // Three at once fall in one second, or in two; a burst of six cannot.
    QList<int> statuses;
    for (int i = 0; i < 6; ++i)
        statuses.append(statusOf(client.get(path)));
    EXPECT_GE(statuses.count(120), 2) << "six requests in at most two seconds, two allowed a second";
    EXPECT_EQ(statuses.count(0) + statuses.count(120), 6);
    QTest::qWait(1100);
    const HttpResponse response = client.get(path);
    EXPECT_EQ(statusOf(response), 0);
    const std::optional<KeyAllowance> stated = parseTencentLimit(headerValue(response.headers, "x-limit"));
    ASSERT_TRUE(stated);
    EXPECT_EQ(stated->usedToday, statuses.count(0) + 1) << "refused ones use nothing";
}
