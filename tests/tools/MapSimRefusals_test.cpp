#include "MapSimProcess.h"
#include "SimClient.h"
#include "SimRequests.h"

#include <QJSEngine>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One request of each kind the services answer, as their clients send them.
const QString tencentPath = SimRequests::tencentSearch(QStringLiteral("酒店"), QStringLiteral("广州市"),
                                                       SimRequests::tencentKey, 20, 1);
const QString tiandituPath = SimRequests::tiandituQuery(QStringLiteral("广州市  酒店 "), 0, 20);
const QString tiandituApiPath = urlEncode(QStringLiteral(
    "/v2/search?postStr={\"keyWord\":\"酒店\",\"queryType\":\"12\",\"specify\":\"156440106\",\"start\":\"0\","
    "\"count\":\"20\"}&type=query&tk=MAPSIM-TIANDITU-KEY-0001"));
const QString amapScriptPath = QStringLiteral("/maps?v=1.4.15&key=k1");
const QString amapSearchPath = urlEncode(
    QStringLiteral("/v3/place/text?keywords=餐饮&city=南京市&page=1&offset=10&key=k1&callback=__amapsim1"));
const QString baiduSearchPath = urlEncode(QStringLiteral(
    "/?newmap=1&reqflag=pcmap&biz=1&from=webmap&da_par=direct&qt=s&wd=广州市  餐饮 &pn=0&nn=0"));
const QString sogouSearchPath =
    urlEncode(QStringLiteral("/sogou/search?q=越秀区 餐饮 &city=广州市&pn=1&all=0"));
const QString so360SearchPath = urlEncode(QStringLiteral("/old/search?q=广州市 越秀区 餐饮&pn=1"));
const QString mapbarSearchPath = urlEncode(QStringLiteral("/search/list?c=广州市&k=越秀区餐饮&pn=1"));

class MapSimRefusalsTest : public ::testing::Test {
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
    void fault(const QString &service, const QString &mode) {
        ASSERT_TRUE(client->configure(QStringLiteral("fault=%1=%2").arg(service, mode)));
    }

    static inline std::unique_ptr<MapSimProcess> simulator;
    std::unique_ptr<SimClient> client;
};

// The JSON of an answer, taken out of its JSONP call if it is one.
QJsonObject jsonOf(const SimReply &reply) {
    static const QRegularExpression jsonp(QStringLiteral("^[A-Za-z_$][\\w$]*\\((.*)\\);$"),
                                          QRegularExpression::DotMatchesEverythingOption);
    const QString text = QString::fromUtf8(reply.body);
    const QRegularExpressionMatch match = jsonp.match(text);
    return QJsonDocument::fromJson((match.hasMatch() ? match.captured(1) : text).toUtf8()).object();
}

// "HTTP status/service status": Tencent's status, AMap's status, Tianditu's
// infocode; the HTTP status alone for answers without one.
QString outcome(const SimReply &reply) {
    QString text = QString::number(reply.status);
    const QJsonValue status = jsonOf(reply).value(QStringLiteral("status"));
    if (status.isObject())
        text += u'/' + QString::number(status[QStringLiteral("infocode")].toInt());
    else if (status.isString())
        text += u'/' + status.toString();
    else if (status.isDouble())
        text += u'/' + QString::number(status.toInt());
    return text;
}

struct RefusalCase {
    const char *service;
    const char *mode;
    const QString *path;
    int status;
    const char *json; // the whole answer (JSON, or JSON inside JSONP); nullptr: an HTML page
};

void PrintTo(const RefusalCase &c, std::ostream *out) {
    *out << c.service << '=' << c.mode;
}

class RefusalTest : public MapSimRefusalsTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, AnswersAsTheServiceRefuses) {
    const RefusalCase &c = GetParam();
    fault(QLatin1String(c.service), QString::fromUtf8(c.mode));
    const SimReply reply = client->raw(*c.path);
    EXPECT_EQ(reply.status, c.status);
    if (c.json) {
        EXPECT_EQ(jsonOf(reply), QJsonDocument::fromJson(c.json).object()) << reply.body.toStdString();
    } else {
        EXPECT_TRUE(reply.contentType.startsWith("text/html")) << reply.contentType.toStdString();
        EXPECT_FALSE(reply.body.isEmpty());
    }
    EXPECT_EQ(client->raw(c.path == &tencentPath ? tiandituPath : tencentPath).status, 200)
        << "other services stay healthy";
}

INSTANTIATE_TEST_SUITE_P(
    Services, RefusalTest,
    ::testing::Values(
        RefusalCase{"tencent", "status:110", &tencentPath, 200,
                    R"({"status":110,"message":"请求来源未被授权"})"},
        RefusalCase{"tencent", "status:112", &tencentPath, 200, R"({"status":112,"message":"IP未被授权"})"},
        RefusalCase{"tencent", "status:120", &tencentPath, 200,
                    R"({"status":120,"message":"此key每秒请求量已达到上限"})"},
        RefusalCase{"tencent", "status:121", &tencentPath, 200,
                    R"({"status":121,"message":"此key每日调用量已达到上限"})"},
        RefusalCase{"tencent", "status:190", &tencentPath, 200, R"({"status":190,"message":"无效的KEY"})"},
        RefusalCase{"tencent", "status:199", &tencentPath, 200,
                    R"({"status":199,"message":"此key未开启webservice功能"})"},
        RefusalCase{"tianditu", "http403", &tiandituPath, 403,
                    R"({"code":301001,"msg":"非法key","resolve":"请到API控制台重新申请Key"})"},
        RefusalCase{"tianditu", "http403:18", &tiandituPath, 403,
                    R"({"msg":"权限类型错误","resolve":"不支持的key类型！","code":18})"},
        RefusalCase{"tianditu", "http418", &tiandituPath, 418, nullptr},
        RefusalCase{"tianditu", "http429", &tiandituPath, 429, nullptr},
        RefusalCase{"tianditu", "infocode:2003", &tiandituPath, 400,
                    R"({"count":0,"resultType":1,"status":{"infocode":2003,"cndesc":"缺少参数：mapBound"}})"},
        RefusalCase{"tianditu", "infocode:1001", &tiandituPath, 200,
                    R"({"count":0,"resultType":1,"status":{"infocode":1001,"cndesc":"参数错误"}})"},
        RefusalCase{"tiandituApi", "http403", &tiandituApiPath, 403,
                    R"({"code":301001,"msg":"非法key","resolve":"请到API控制台重新申请Key"})"},
        RefusalCase{"tiandituApi", "http418", &tiandituApiPath, 418, nullptr},
        RefusalCase{"tiandituApi", "infocode:1001", &tiandituApiPath, 200,
                    R"({"count":0,"resultType":1,"status":{"infocode":1001,"cndesc":"参数错误"}})"},
        RefusalCase{"amap", "error:INVALID_USER_KEY", &amapSearchPath, 200,
                    R"({"status":"0","info":"INVALID_USER_KEY","infocode":"10001"})"},
        RefusalCase{"amap", "error:DAILY_QUERY_OVER_LIMIT", &amapSearchPath, 200,
                    R"({"status":"0","info":"DAILY_QUERY_OVER_LIMIT","infocode":"10003"})"},
        RefusalCase{"amap", "error:ACCESS_TOO_FREQUENT", &amapSearchPath, 200,
                    R"({"status":"0","info":"ACCESS_TOO_FREQUENT","infocode":"10004"})"},
        RefusalCase{"amap", "error:USERKEY_PLAT_NOMATCH", &amapSearchPath, 200,
                    R"({"status":"0","info":"USERKEY_PLAT_NOMATCH","infocode":"10009"})"},
        RefusalCase{"amap", "error:CUQPS_HAS_EXCEEDED_THE_LIMIT", &amapSearchPath, 200,
                    R"({"status":"0","info":"CUQPS_HAS_EXCEEDED_THE_LIMIT","infocode":"10021"})"},
        RefusalCase{"amap", "keyscript", &amapScriptPath, 403, nullptr},
        RefusalCase{"baidu", "http403", &baiduSearchPath, 403, nullptr},
        RefusalCase{"sogou", "http429", &sogouSearchPath, 429, nullptr},
        RefusalCase{"so360", "http403", &so360SearchPath, 403, nullptr},
        RefusalCase{"mapbar", "http429", &mapbarSearchPath, 429, nullptr}));

// `MODE@N` and `MODE%N` work on the refusals as on every other fault.
struct SequenceCase {
    const char *service;
    const char *mode;
    const QString *path;
    QStringList outcomes; // of consecutive requests
};

void PrintTo(const SequenceCase &c, std::ostream *out) {
    *out << c.service << '=' << c.mode;
}

class RefusalSequenceTest : public MapSimRefusalsTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(RefusalSequenceTest, HarmsTheCountedRequestsOnly) {
    const SequenceCase &c = GetParam();
    fault(QLatin1String(c.service), QString::fromLatin1(c.mode).replace(u'%', QLatin1String("%25")));
    QStringList outcomes;
    for (qsizetype i = 0; i < c.outcomes.size(); ++i)
        outcomes << outcome(client->raw(*c.path));
    EXPECT_EQ(outcomes, c.outcomes);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, RefusalSequenceTest,
    ::testing::Values(
        SequenceCase{"tencent",
                     "status:120%3",
                     &tencentPath,
                     {"200/0", "200/0", "200/120", "200/0", "200/0", "200/120"}},
        SequenceCase{"tencent", "status:121@2", &tencentPath, {"200/0", "200/0", "200/121", "200/121"}},
        SequenceCase{"tianditu", "infocode:2003@1", &tiandituPath, {"200/1000", "400/2003", "400/2003"}},
        SequenceCase{"tianditu", "http418%2", &tiandituPath, {"200/1000", "418", "200/1000", "418"}},
        SequenceCase{
            "amap", "error:ACCESS_TOO_FREQUENT%2", &amapSearchPath, {"200/1", "200/0", "200/1", "200/0"}},
        SequenceCase{"baidu", "verify@1", &baiduSearchPath, {"200", "302", "302"}},
        SequenceCase{"mapbar", "http403%3", &mapbarSearchPath, {"200", "200", "403", "200", "200", "403"}}));

// Every verification ends on the same page: where the redirect goes, what the
// page shows and where its button leads.
struct Verification {
    QString location;
    QByteArray page;
    QString passPath; // opened by a click on #verify-pass
};

Verification verificationOf(SimClient &client, const SimReply &redirect) {
    Verification verification;
    verification.location = QString::fromUtf8(redirect.location);
    const SimReply page = client.raw(verification.location);
    EXPECT_EQ(page.status, 200);
    verification.page = page.body;
    static const QRegularExpression click(QStringLiteral(
        "getElementById\\(\"verify-pass\"\\)\\.addEventListener\\(\"click\", function \\(\\) \\{ "
        "location\\.href = \"([^\"]+)\""));
    verification.passPath = click.match(QString::fromUtf8(page.body)).captured(1);
    return verification;
}

TEST_F(MapSimRefusalsTest, VerifyRedirectsToACaptchaPageUntilItIsPassed) {
    fault(QStringLiteral("baidu"), QStringLiteral("verify"));
    ASSERT_EQ(client->raw(QStringLiteral("/")).status, 302) << "the home page";
    const SimReply search = client->raw(baiduSearchPath);
    ASSERT_EQ(search.status, 302) << "the page's JSON search";
    const QString searched = client->requestLog().last();
    const Verification verification = verificationOf(*client, search);
    EXPECT_TRUE(verification.location.startsWith(QLatin1String("/_sim/verify?")));
    const QString page = QString::fromUtf8(verification.page);
    for (const char *part : {"<title>安全验证</title>", "class=\"captcha-slider\"",
                             "请完成下方验证后继续访问", "拖动滑块完成验证", "id=\"verify-pass\""})
        EXPECT_TRUE(page.contains(QString::fromUtf8(part))) << part;
    ASSERT_TRUE(verification.passPath.startsWith(QLatin1String("/_sim/verify/pass?")))
        << verification.passPath.toStdString();

    EXPECT_EQ(client->raw(baiduSearchPath).status, 302) << "still refused before the pass";
    const SimReply passed = client->raw(verification.passPath);
    EXPECT_EQ(passed.status, 302);
    EXPECT_EQ(QString::fromUtf8(passed.location), searched) << "back to the refused request";
    EXPECT_EQ(outcome(client->raw(baiduSearchPath)), QStringLiteral("200"));
    EXPECT_EQ(client->raw(QStringLiteral("/")).status, 200);
    EXPECT_EQ(client->requestLog(),
              (QStringList{QStringLiteral("/"), searched, searched, searched, QStringLiteral("/")}))
        << "the verification pages are not logged";
}

TEST_F(MapSimRefusalsTest, PassingOneServicesVerificationLeavesTheOthersRefused) {
    fault(QStringLiteral("sogou"), QStringLiteral("verify"));
    fault(QStringLiteral("so360"), QStringLiteral("verify%252"));
    const SimReply sogou = client->raw(QStringLiteral("/sogou/"));
    ASSERT_EQ(sogou.status, 302);
    EXPECT_EQ(client->raw(QStringLiteral("/old")).status, 200);
    ASSERT_EQ(client->raw(QStringLiteral("/old")).status, 302) << "every second request";
    EXPECT_EQ(client->raw(verificationOf(*client, sogou).passPath).status, 302);
    EXPECT_EQ(client->raw(QStringLiteral("/sogou/")).status, 200);
    EXPECT_EQ(client->raw(QStringLiteral("/old")).status, 200);
    EXPECT_EQ(client->raw(QStringLiteral("/old")).status, 302) << "so360 still wants its captcha solved";
}

// A page whose site has changed: the elements the program looks for are gone,
// but the page's own script still finds everything it looks up.
struct ChangedCase {
    const char *service;
    const char *page;
    QStringList usualNames; // ids (and Baidu's tid) the page normally has
};

void PrintTo(const ChangedCase &c, std::ostream *out) {
    *out << c.service;
}

class ChangedPageTest : public MapSimRefusalsTest, public ::testing::WithParamInterface<ChangedCase> {};

// Ids the page's scripts look up that the page itself does not declare.
QSet<QString> lookedUpElsewhere(const QString &page) {
    QSet<QString> declared;
    for (const QRegularExpressionMatch &m :
         QRegularExpression(QStringLiteral("\\bid=\"([^\"]+)\"")).globalMatch(page))
        declared.insert(m.captured(1));
    QSet<QString> missing;
    for (const QRegularExpressionMatch &m :
         QRegularExpression(QStringLiteral("getElementById\\([\"']([^\"']+)[\"']\\)")).globalMatch(page)) {
        if (!declared.contains(m.captured(1)))
            missing.insert(m.captured(1));
    }
    return missing;
}

bool mentions(const QString &page, const QString &name) {
    return page.contains(u'"' + name + u'"') || page.contains(u'\'' + name + u'\'');
}

TEST_P(ChangedPageTest, LacksTheUsualElementsButStillWorks) {
    const ChangedCase &c = GetParam();
    const QString path = QString::fromLatin1(c.page);
    const QString usual = QString::fromUtf8(client->raw(path).body);
    fault(QLatin1String(c.service), QStringLiteral("changed"));
    const SimReply reply = client->raw(path);
    const QString changed = QString::fromUtf8(reply.body);
    EXPECT_EQ(reply.status, 200);
    for (const QString &name : c.usualNames) {
        EXPECT_TRUE(mentions(usual, name)) << name.toStdString();
        EXPECT_FALSE(mentions(changed, name)) << name.toStdString();
    }
    EXPECT_EQ(lookedUpElsewhere(changed), lookedUpElsewhere(usual));
    EXPECT_GT(changed.count(QLatin1String("<script")), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, ChangedPageTest,
    ::testing::Values(ChangedCase{"baidu", "/", {"sole-input", "search-button", "toNextPage"}},
                      ChangedCase{"sogou", "/sogou/", {"cityBox", "query", "map_submit", "searchResult"}},
                      ChangedCase{"so360", "/old", {"keywordTxt", "searchButton"}},
                      ChangedCase{"mapbar", "/search/", {"olResult", "pnBar"}}));

TEST_F(MapSimRefusalsTest, ChangedPagesKeepTheirSearchAnswers) {
    const QByteArray usual = client->raw(mapbarSearchPath).body;
    fault(QStringLiteral("mapbar"), QStringLiteral("changed"));
    EXPECT_EQ(client->raw(mapbarSearchPath).body, usual);
}

// The simulated AMap JavaScript API, run against the simulator as a page
// would run it: a refused search reaches the callback as ("error", INFO),
// the way the real JS API reports it.
class AmapApiRun {
public:
    AmapApiRun(SimClient &client, const QString &baseUrl)
        : m_client(client)
        , m_base(baseUrl) {
        m_engine.globalObject().setProperty(QStringLiteral("window"), m_engine.globalObject());
        m_engine.evaluate(QStringLiteral("var tags = [];"
                                         "var document = { currentScript: { src: '%1%2' },"
                                         "  head: { appendChild: function (tag) { tags.push(tag); } },"
                                         "  createElement: function () { return {}; } };")
                              .arg(m_base, amapScriptPath));
        m_engine.evaluate(QString::fromUtf8(m_client.raw(amapScriptPath).body));
    }
    bool hasApi() {
        return !m_engine.evaluate(QStringLiteral("typeof AMap")).toString().contains(u"undefined");
    }

    // Runs `call` (which must end in a callback `done`), answers the JSONP
    // request it makes, and returns what the callback got: "status" and
    // "result" (the info text, or the result's JSON).
    std::pair<QString, QString> search(const QString &call) {
        m_engine.evaluate(QStringLiteral("var got = null; function done(status, result) {"
                                         " got = [status, typeof result === 'string' ? result :"
                                         " JSON.stringify(result)]; }") +
                          call);
        const QString src =
            m_engine.evaluate(QStringLiteral("tags.length ? tags[tags.length - 1].src : ''")).toString();
        if (!src.startsWith(m_base))
            return {};
        m_engine.evaluate(QString::fromUtf8(m_client.raw(src.mid(m_base.size())).body));
        const QJSValue got = m_engine.evaluate(QStringLiteral("got"));
        return {got.property(0).toString(), got.property(1).toString()};
    }

private:
    SimClient &m_client;
    QString m_base;
    QJSEngine m_engine;
};

struct ApiCase {
    const char *mode; // "" for no fault
    const char *call;
    const char *status;
    const char *result; // the info text of an error; nullptr: any result
};

const char placeSearch[] = "new AMap.PlaceSearch({ city: '南京市', pageSize: 10 }).search('餐饮', done);";
const char districtSearch[] =
    "new AMap.DistrictSearch({ level: 'city', subdistrict: 2 }).search('广州市', done);";

void PrintTo(const ApiCase &c, std::ostream *out) {
    *out << (c.call == placeSearch ? "PlaceSearch" : "DistrictSearch") << " with "
         << (*c.mode ? c.mode : "no fault");
}

class AmapApiTest : public MapSimRefusalsTest, public ::testing::WithParamInterface<ApiCase> {};

TEST_P(AmapApiTest, CallbackGetsTheStatusTheRealApiGives) {
    const ApiCase &c = GetParam();
    if (*c.mode)
        fault(QStringLiteral("amap"), QString::fromLatin1(c.mode));
    AmapApiRun run(*client, simulator->baseUrl());
    ASSERT_TRUE(run.hasApi());
    const auto [status, result] = run.search(QString::fromUtf8(c.call));
    EXPECT_EQ(status, QLatin1String(c.status)) << result.toStdString();
    if (c.result) {
        EXPECT_EQ(result, QLatin1String(c.result));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Searches, AmapApiTest,
    ::testing::Values(ApiCase{"", placeSearch, "complete", nullptr},
                      ApiCase{"error:INVALID_USER_KEY", placeSearch, "error", "INVALID_USER_KEY"},
                      ApiCase{"error:DAILY_QUERY_OVER_LIMIT", placeSearch, "error", "DAILY_QUERY_OVER_LIMIT"},
                      ApiCase{"error:CUQPS_HAS_EXCEEDED_THE_LIMIT", placeSearch, "error",
                              "CUQPS_HAS_EXCEEDED_THE_LIMIT"},
                      ApiCase{"", districtSearch, "complete", nullptr},
                      ApiCase{"error:INVALID_USER_SCODE", districtSearch, "error", "INVALID_USER_SCODE"}));

} // namespace
