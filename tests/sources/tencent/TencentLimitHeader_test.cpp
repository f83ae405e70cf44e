#include "sources/tencent/TencentLimitHeader.h"

#include <gtest/gtest.h>

namespace {

struct LimitCase {
    const char *header;
    // -1: nothing read (the header changes nothing)
    qint64 dailyLimit;
    qint64 usedToday;
    qint64 perSecondLimit;
};

void PrintTo(const LimitCase &c, std::ostream *out) {
    *out << '"' << c.header << '"';
}

class TencentLimitHeaderTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(TencentLimitHeaderTest, ReadsTheDailyFiguresOrNothing) {
    const LimitCase &c = GetParam();
    const std::optional<KeyAllowance> read = parseTencentLimit(QByteArray(c.header));
    if (c.dailyLimit < 0) {
        EXPECT_FALSE(read.has_value()) << read->dailyLimit << ' ' << read->usedToday;
        return;
    }
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->dailyLimit, c.dailyLimit);
    EXPECT_EQ(read->usedToday, c.usedToday);
    EXPECT_EQ(read->perSecondLimit, c.perSecondLimit);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, TencentLimitHeaderTest,
    ::testing::Values(
        // The forms a service may send: pairs in any order and separator, or JSON.
        LimitCase{"current_qps=1;limit_qps=5;current_pv=37;limit_pv=10000", 10000, 37, 5},
        LimitCase{"limit_pv=200, current_pv=199", 200, 199, 0},
        LimitCase{" LIMIT_QPS : 5 ; Limit_PV : 200 ; Current_PV : 3 ", 200, 3, 5},
        LimitCase{"current_pv=3&limit_pv=200&limit_qps=5", 200, 3, 5},
        LimitCase{"limit_pv=200 current_pv=0", 200, 0, 0},
        LimitCase{R"({"current_qps":1,"limit_qps":5,"current_pv":37,"limit_pv":10000})", 10000, 37, 5},
        LimitCase{R"({"limit_pv":"200","current_pv":"12"})", 200, 12, 0},
        LimitCase{R"("limit_pv":200,"current_pv":12)", 200, 12, 0},
        // A key without an allowance, and one used past it: nothing left either way.
        LimitCase{"limit_pv=0;current_pv=0", 0, 0, 0}, LimitCase{"limit_pv=200;current_pv=250", 200, 250, 0},
        // Unknown fields are passed over.
        LimitCase{"limit_pv=200;current_pv=7;reset=86400;note=x", 200, 7, 0},
        // What cannot be trusted changes nothing.
        LimitCase{"", -1, 0, 0}, LimitCase{"   ", -1, 0, 0}, LimitCase{"limit_qps=5;current_qps=1", -1, 0, 0},
        LimitCase{"limit_pv=200", -1, 0, 0}, LimitCase{"current_pv=5", -1, 0, 0},
        LimitCase{"limit_pv=abc;current_pv=5", -1, 0, 0}, LimitCase{"limit_pv=-200;current_pv=5", -1, 0, 0},
        LimitCase{"limit_pv=200.5;current_pv=5", -1, 0, 0}, LimitCase{"limit_pv=200;current_pv=", -1, 0, 0},
        LimitCase{"limit_pv=200;current_pv=5;current_pv=9", -1, 0, 0},
        LimitCase{R"({"limit_pv":200,"current_pv":1.5})", -1, 0, 0},
        LimitCase{R"({"limit_pv":200,"current_pv":-1})", -1, 0, 0},
        LimitCase{R"({"limit_pv":200,)", -1, 0, 0}, LimitCase{"[200,5]", -1, 0, 0},
        LimitCase{"limit_pv=99999999999999999999;current_pv=5", -1, 0, 0}));

} // namespace
