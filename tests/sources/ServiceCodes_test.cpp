#include "sources/amap/AmapRefusals.h"
#include "sources/tencent/TencentPage.h"
#include "sources/tencent/TencentRefusals.h"
#include "sources/tianditu/TiandituRefusals.h"

#include <gtest/gtest.h>

// Every code of the services' status tables in docs/services.md, with what the
// run does about it: go on, pause and ask again, the next key, or stop.
namespace {

enum class Does {
    GoOn,      // the answer is taken in
    NoResults, // an empty page: the search ends
    Pause,     // wait, then the same page again
    NextKey,   // the key is passed over, the page asked with the next
    Stop,      // the run stops with the service's reason
};

Does doesFor(RefusalKind kind) {
    if (waitingMayMend(kind))
        return Does::Pause;
    if (kind == RefusalKind::KeyExhausted || kind == RefusalKind::KeyUnusable)
        return Does::NextKey;
    return Does::Stop;
}

const char *name(Does does) {
    switch (does) {
    case Does::GoOn:
        return "go on";
    case Does::NoResults:
        return "no results";
    case Does::Pause:
        return "pause";
    case Does::NextKey:
        return "next key";
    case Does::Stop:
        return "stop";
    }
    return "?";
}

struct TencentCode {
    int status;
    Does does;
};

class TencentCodeTest : public ::testing::TestWithParam<TencentCode> {};

// The answer as the service writes it (HTTP 200, the code in "status"), read
// the way the worker reads it.
TEST_P(TencentCodeTest, IsTakenAsTheStatusTableSays) {
    const TencentCode c = GetParam();
    const QString body =
        c.status == 0 ? QStringLiteral(R"({"status":0,"message":"query ok","count":1,"data":[{"title":"甲",)"
                                       R"("tel":"","address":"","location":{"lat":39.9,"lng":116.4}}]})")
                      : QStringLiteral(R"({"status":%1,"message":"服务的说明"})").arg(c.status);
    const TencentPage page = parseTencentPage(body);
    Does does = Does::GoOn;
    if (page.status != 0) {
        const Refusal refusal = tencentRefusal(page.status, page.message);
        does = doesFor(refusal.kind);
        EXPECT_TRUE(refusal.reason.contains(QString::number(c.status))) << refusal.reason.toStdString();
    } else if (!page.accepted) {
        does = Does::Pause;
    } else if (page.places.isEmpty()) {
        does = Does::NoResults;
    }
    EXPECT_STREQ(name(does), name(c.does)) << "status " << c.status;
}

INSTANTIATE_TEST_SUITE_P(
    StatusTable, TencentCodeTest,
    ::testing::Values(
        TencentCode{0, Does::GoOn}, TencentCode{110, Does::NextKey}, TencentCode{111, Does::NextKey},
        TencentCode{112, Does::NextKey}, TencentCode{113, Does::NextKey}, TencentCode{120, Does::Pause},
        TencentCode{121, Does::NextKey}, TencentCode{160, Does::NextKey}, TencentCode{161, Does::NextKey},
        TencentCode{190, Does::NextKey}, TencentCode{199, Does::NextKey}, TencentCode{300, Does::Stop},
        TencentCode{301, Does::Stop}, TencentCode{306, Does::Stop}, TencentCode{310, Does::Stop},
        TencentCode{311, Does::NextKey}, TencentCode{320, Does::Stop}, TencentCode{330, Does::Stop},
        TencentCode{331, Does::Stop}, TencentCode{341, Does::Stop}, TencentCode{347, Does::NoResults},
        TencentCode{348, Does::Stop}, TencentCode{351, Does::Stop}, TencentCode{364, Does::Stop},
        TencentCode{365, Does::Stop}, TencentCode{366, Does::Stop}, TencentCode{387, Does::Stop},
        TencentCode{393, Does::Stop}, TencentCode{394, Does::Stop}, TencentCode{395, Does::Stop},
        TencentCode{399, Does::Stop}, TencentCode{500, Does::Pause}, TencentCode{510, Does::Pause},
        TencentCode{520, Does::Pause}, TencentCode{530, Does::Pause}, TencentCode{531, Does::Pause},
        TencentCode{600, Does::Pause}),
    [](const auto &info) { return std::to_string(info.param.status); });

// HTTP statuses of the place search: only a request the service cannot read
// stops; a server error passes like no answer.
TEST(TencentCode, HttpStatusesAreTakenAsTheStatusTableSays) {
    const std::optional<Refusal> badRequest = tencentHttpRefusal(400);
    ASSERT_TRUE(badRequest);
    EXPECT_EQ(badRequest->kind, RefusalKind::Refused);
    EXPECT_TRUE(badRequest->reason.contains(QStringLiteral("HTTP 400")));
    for (const int status : {0, 200, 429, 500, 502, 503})
        EXPECT_FALSE(tencentHttpRefusal(status)) << status;
}

struct AmapCode {
    const char *info;
    Does does;
};

class AmapCodeTest : public ::testing::TestWithParam<AmapCode> {};

TEST_P(AmapCodeTest, IsTakenAsTheInfoTableSays) {
    const AmapCode c = GetParam();
    const Refusal refusal = amapRefusal(QString::fromLatin1(c.info));
    EXPECT_STREQ(name(doesFor(refusal.kind)), name(c.does)) << c.info;
    EXPECT_TRUE(refusal.reason.contains(QString::fromLatin1(c.info))) << refusal.reason.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    InfoTable, AmapCodeTest,
    ::testing::Values(
        AmapCode{"INVALID_USER_KEY", Does::NextKey}, AmapCode{"SERVICE_NOT_AVAILABLE", Does::NextKey},
        AmapCode{"DAILY_QUERY_OVER_LIMIT", Does::NextKey}, AmapCode{"ACCESS_TOO_FREQUENT", Does::Pause},
        AmapCode{"INVALID_USER_IP", Does::NextKey}, AmapCode{"INVALID_USER_DOMAIN", Does::NextKey},
        AmapCode{"INVALID_USER_SIGNATURE", Does::NextKey}, AmapCode{"INVALID_USER_SCODE", Does::NextKey},
        AmapCode{"USERKEY_PLAT_NOMATCH", Does::NextKey}, AmapCode{"IP_QUERY_OVER_LIMIT", Does::Stop},
        AmapCode{"NOT_SUPPORT_HTTPS", Does::Stop}, AmapCode{"INSUFFICIENT_PRIVILEGES", Does::NextKey},
        AmapCode{"USER_KEY_RECYCLED", Does::NextKey}, AmapCode{"QPS_HAS_EXCEEDED_THE_LIMIT", Does::Pause},
        AmapCode{"GATEWAY_TIMEOUT", Does::Pause}, AmapCode{"SERVER_IS_BUSY", Does::Pause},
        AmapCode{"RESOURCE_UNAVAILABLE", Does::Stop}, AmapCode{"CQPS_HAS_EXCEEDED_THE_LIMIT", Does::Pause},
        AmapCode{"CKQPS_HAS_EXCEEDED_THE_LIMIT", Does::Pause},
        AmapCode{"CUQPS_HAS_EXCEEDED_THE_LIMIT", Does::Pause},
        AmapCode{"USER_DAILY_QUERY_OVER_LIMIT", Does::NextKey}, AmapCode{"INVALID_PARAMS", Does::Stop},
        AmapCode{"MISSING_REQUIRED_PARAMS", Does::Stop}, AmapCode{"ILLEGAL_REQUEST", Does::Stop},
        AmapCode{"UNKNOWN_ERROR", Does::Pause}, AmapCode{"ENGINE_RESPONSE_DATA_ERROR", Does::Pause},
        AmapCode{"NO_EFFECTIVE_INTERFACE", Does::NextKey}, AmapCode{"SERVICE_NOT_EXIST", Does::NextKey},
        AmapCode{"NETWORK_ERROR", Does::Pause}, AmapCode{"TIMEOUT", Does::Pause},
        AmapCode{"SOMETHING_NEW", Does::Stop}),
    [](const auto &info) { return std::string(info.param.info); });

struct TiandituCode {
    const char *name;
    int httpStatus;
    const char *body;
    bool withKey;
    Does does;
};

class TiandituCodeTest : public ::testing::TestWithParam<TiandituCode> {};

TEST_P(TiandituCodeTest, IsTakenAsTheCodeTableSays) {
    const TiandituCode c = GetParam();
    const std::optional<Refusal> refusal =
        tiandituRefusal(c.httpStatus, QString::fromUtf8(c.body), c.withKey);
    EXPECT_STREQ(name(refusal ? doesFor(refusal->kind) : Does::GoOn), name(c.does));
}

INSTANTIATE_TEST_SUITE_P(
    CodeTable, TiandituCodeTest,
    ::testing::Values(
        TiandituCode{"normal", 200, R"({"status":{"infocode":1000,"cndesc":"服务正常"}})", true, Does::GoOn},
        TiandituCode{"noStatus", 200, R"({"pois":[]})", false, Does::GoOn},
        TiandituCode{"infocode1001", 200, R"({"status":{"infocode":1001,"cndesc":"参数错误"}})", true,
                     Does::Stop},
        TiandituCode{"badRequest", 400, R"({"status":{"infocode":2003,"cndesc":"缺少参数：mapBound"}})", true,
                     Does::Stop},
        TiandituCode{"badRequestWithoutKey", 400, "", false, Does::Stop},
        TiandituCode{"illegalKey", 403, R"({"code":301001,"msg":"非法key"})", true, Does::NextKey},
        TiandituCode{"wrongKeyType", 403, R"({"msg":"权限类型错误","code":18})", true, Does::NextKey},
        TiandituCode{"forbiddenWithoutKey", 403, "", false, Does::Stop},
        TiandituCode{"blocked", 418, "<html></html>", true, Does::NextKey},
        TiandituCode{"blockedWithoutKey", 418, "<html></html>", false, Does::NextKey},
        TiandituCode{"tooFrequent", 429, "", true, Does::Pause},
        // No refusal of its own: the client's failure, asked again after a pause.
        TiandituCode{"serverError", 500, "", true, Does::GoOn}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
