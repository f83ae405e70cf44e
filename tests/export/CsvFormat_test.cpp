#include "export/CsvListingWriter.h"

#include <gtest/gtest.h>

struct CsvFieldCase {
    const char *name;
    QString value;
    QString written;
};

class CsvField : public ::testing::TestWithParam<CsvFieldCase> {};

TEST_P(CsvField, IsQuotedOnlyWhenNeeded) {
    EXPECT_EQ(csv::field(GetParam().value), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvField,
    ::testing::Values(
        CsvFieldCase{"Plain", QStringLiteral("广州 餐厅"), QStringLiteral("广州 餐厅")},
        CsvFieldCase{"Empty", QString(), QString()},
        CsvFieldCase{"Comma", QStringLiteral("113.26,23.13"), QStringLiteral("\"113.26,23.13\"")},
        CsvFieldCase{"Quote", QStringLiteral("老\"王\"店"), QStringLiteral("\"老\"\"王\"\"店\"")},
        CsvFieldCase{"LineFeed", QStringLiteral("a\nb"), QStringLiteral("\"a\nb\"")},
        CsvFieldCase{"CarriageReturn", QStringLiteral("a\rb"), QStringLiteral("\"a\rb\"")},
        CsvFieldCase{"ChineseCommaNeedsNone", QStringLiteral("甲，乙"), QStringLiteral("甲，乙")},
        CsvFieldCase{"SemicolonNeedsNone", QStringLiteral("a;b"), QStringLiteral("a;b")},
        CsvFieldCase{"LeadingZeroKept", QStringLiteral("020-1234"), QStringLiteral("020-1234")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CsvLine, JoinsFieldsWithCommasAndEndsWithCrLf) {
    EXPECT_EQ(csv::line({QStringLiteral("a"), QString(), QStringLiteral("b,c")}),
              QStringLiteral("a,,\"b,c\"\r\n"));
}
