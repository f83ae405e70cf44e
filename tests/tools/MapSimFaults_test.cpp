#include "MapSimProcess.h"
#include "SimClient.h"
#include "SimRequests.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonParseError>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString tiandituPath = SimRequests::tiandituQuery(QStringLiteral("广州市  酒店 "), 0, 300);
const QString tencentPath = SimRequests::tencentSearch(QStringLiteral("酒店"), QStringLiteral("广州市"),
                                                       SimRequests::tencentKey, 20, 1);

class MapSimFaultsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        simulator = std::make_unique<MapSimProcess>(QStringList{QStringLiteral("--total=45")});
    }
    static void TearDownTestSuite() { simulator.reset(); }
    void SetUp() override {
        ASSERT_TRUE(simulator->isRunning());
        client = std::make_unique<SimClient>(*simulator);
        ASSERT_TRUE(client->configure(QStringLiteral("clear-faults=1")));
        ASSERT_TRUE(client->clearLog());
    }

    static inline std::unique_ptr<MapSimProcess> simulator;
    std::unique_ptr<SimClient> client;
};

struct FaultCase {
    const char *service;
    const char *mode;
    int status;  // 0: the answer breaks off (the status line may have come)
    bool parses; // the body is valid JSON
    int results; // elements in the result array when it parses
};

void PrintTo(const FaultCase &c, std::ostream *out) {
    *out << c.service << '=' << c.mode;
}

class FaultModeTest : public MapSimFaultsTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultModeTest, ChangesOnlyTheChosenServicesAnswers) {
    const FaultCase &c = GetParam();
    const QString service = QString::fromLatin1(c.service);
    ASSERT_TRUE(client->configure(QStringLiteral("fault=%1=%2").arg(service, QLatin1String(c.mode))));
    const bool isTencent = service == QLatin1String("tencent");
    const QString faultyPath = isTencent ? tencentPath : tiandituPath;
    const QString healthyPath = isTencent ? tiandituPath : tencentPath;
    const QString arrayName = isTencent ? QStringLiteral("data") : QStringLiteral("pois");

    HttpClient http;
    const HttpResponse faulty = http.getBlocking(simulator->url(faultyPath));
    if (c.status == 0) {
        EXPECT_FALSE(faulty.ok) << c.mode;
        EXPECT_TRUE(faulty.body.isEmpty()) << c.mode;
    } else {
        EXPECT_EQ(faulty.status, c.status) << c.mode;
    }
    if (c.status == 200) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(faulty.body.toUtf8(), &error);
        EXPECT_EQ(error.error == QJsonParseError::NoError, c.parses) << c.mode;
        if (c.parses) {
            EXPECT_EQ(document[arrayName].toArray().size(), c.results) << c.mode;
        }
        if (isTencent) {
            EXPECT_TRUE(faulty.body.contains(QStringLiteral("query ok"))) << c.mode;
        }
    }
    EXPECT_TRUE(http.getBlocking(simulator->url(healthyPath)).ok) << "the other service stays healthy";
    EXPECT_EQ(client->requestLog(), (QStringList{faultyPath, healthyPath}));
}

INSTANTIATE_TEST_SUITE_P(Modes, FaultModeTest,
                         ::testing::Values(FaultCase{"tianditu", "none", 200, true, 45},
                                           FaultCase{"tianditu", "http500", 500, false, 0},
                                           FaultCase{"tianditu", "malformed", 200, false, 0},
                                           FaultCase{"tianditu", "drop", 0, false, 0},
                                           FaultCase{"tianditu", "empty", 200, true, 0},
                                           FaultCase{"tencent", "none", 200, true, 20},
                                           FaultCase{"tencent", "http500", 500, false, 0},
                                           FaultCase{"tencent", "malformed", 200, false, 0},
                                           FaultCase{"tencent", "drop", 0, false, 0},
                                           FaultCase{"tencent", "empty", 200, true, 0}));

TEST_F(MapSimFaultsTest, EmptyResultsKeepTheReportedCount) {
    ASSERT_TRUE(client->configure(QStringLiteral("fault=tencent=empty")));
    const QJsonObject answer = client->getJson(tencentPath);
    EXPECT_EQ(answer[QStringLiteral("count")].toInt(), 45);
    EXPECT_TRUE(answer[QStringLiteral("data")].toArray().isEmpty());
}

TEST_F(MapSimFaultsTest, DelayHoldsTheAnswerBack) {
    ASSERT_TRUE(client->configure(QStringLiteral("fault=tianditu=delay:600")));
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_TRUE(client->get(tiandituPath).ok);
    EXPECT_GE(elapsed.elapsed(), 600);
    elapsed.restart();
    EXPECT_TRUE(client->get(tencentPath).ok);
    EXPECT_LT(elapsed.elapsed(), 600);
}

TEST_F(MapSimFaultsTest, CountedHttp500WearsOff) {
    ASSERT_TRUE(client->configure(QStringLiteral("fault=tencent=http500:2")));
    EXPECT_EQ(client->get(tencentPath).status, 500);
    EXPECT_EQ(client->get(tencentPath).status, 500);
    EXPECT_EQ(client->get(tencentPath).status, 200);
}

TEST_F(MapSimFaultsTest, PeriodicFaultHarmsEveryNthRequestOnly) {
    ASSERT_TRUE(client->configure(QStringLiteral("fault=tencent=http500%253")));
    QList<int> statuses;
    for (int i = 0; i < 6; ++i)
        statuses.append(client->get(tencentPath).status);
    EXPECT_EQ(statuses, (QList<int>{200, 200, 500, 200, 200, 500}));
}

// Pages get a throwing first script, scripts throw at once, JSON stays valid.
TEST_F(MapSimFaultsTest, ScriptErrorThrowsInPagesAndScriptsOnly) {
    ASSERT_TRUE(client->configure(QStringLiteral("fault=so360=throw&fault=amap=throw&fault=tencent=throw")));
    const QString thrown = QStringLiteral("throw new Error(");
    const QString page = client->get(QStringLiteral("/old")).body;
    const qsizetype firstScript = page.indexOf(QStringLiteral("<script"));
    ASSERT_GE(firstScript, 0);
    EXPECT_EQ(firstScript, page.indexOf(QStringLiteral("<script>") + thrown));
    EXPECT_GT(firstScript, page.indexOf(QStringLiteral("<head>")));
    EXPECT_TRUE(client->get(QStringLiteral("/maps?v=2.0&key=K")).body.startsWith(thrown));
    EXPECT_EQ(client->getJson(tencentPath)[QStringLiteral("count")].toInt(), 45);
}

// Only answers that went out unharmed count as served.
TEST_F(MapSimFaultsTest, ServedListingsComeFromUnharmedAnswersOnly) {
    ASSERT_TRUE(client->configure(QStringLiteral("fault=tencent=malformed%252")));
    EXPECT_TRUE(client->get(tencentPath).ok);
    EXPECT_TRUE(client->get(tencentPath).ok); // cut off, so not served
    const QStringList lines =
        client->get(QStringLiteral("/_sim/served")).body.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 20);
    const QJsonObject first = QJsonDocument::fromJson(lines.first().toUtf8()).object();
    EXPECT_EQ(first[QStringLiteral("service")].toString(), QStringLiteral("tencent"));
    EXPECT_EQ(first[QStringLiteral("client")].toString(), QStringLiteral("http"));
    EXPECT_EQ(first[QStringLiteral("keyword")].toString(), QStringLiteral("酒店"));
    EXPECT_FALSE(first[QStringLiteral("name")].toString().isEmpty());
    ASSERT_TRUE(client->clearLog());
    EXPECT_TRUE(client->get(QStringLiteral("/_sim/served")).body.isEmpty());
}

TEST_F(MapSimFaultsTest, RequestLogHoldsExactTargetsInOrderUntilCleared) {
    const QString odd = QStringLiteral("/nothing/here?a=%7B%20x%20%7D&b=(1,2)");
    EXPECT_EQ(client->get(odd).status, 404);
    EXPECT_TRUE(client->get(tencentPath).ok);
    EXPECT_EQ(client->requestLog(), (QStringList{odd, tencentPath})) << "control paths are not logged";
    ASSERT_TRUE(client->clearLog());
    EXPECT_TRUE(client->requestLog().isEmpty());
}

TEST_F(MapSimFaultsTest, ConfigRejectsUnknownOptionsAndModes) {
    for (const char *query :
         {"nosuch=1", "fault=tencent=explode", "fault=tencent=delay:x", "total=-3", "fault=tencent=drop%250",
          "fault=tencent=status:0", "fault=tencent=status:999", "fault=tianditu=status:120",
          "fault=amap=error:NO_SUCH_INFO", "fault=amap=http403", "fault=tianditu=http403:7",
          "fault=tencent=verify", "fault=tianditu=changed", "fault=baidu=keyscript", "key-status=K=5",
          "key-status=K", "fault=tianditu=infocode:x"})
        EXPECT_EQ(client->get(QStringLiteral("/_sim/config?") + QLatin1String(query)).status, 400) << query;
}

} // namespace
