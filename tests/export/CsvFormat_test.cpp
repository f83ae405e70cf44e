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

// What a spreadsheet program would make of a cell, and the form that keeps
// it the collected text; what the import form guards.
struct SpreadsheetCellCase {
    const char *name;
    QString value;
    QString text;   // as a text cell
    QString phone;  // as a phone cell
    QString import; // in the import form, any column
};

class SpreadsheetCell : public ::testing::TestWithParam<SpreadsheetCellCase> {};

TEST_P(SpreadsheetCell, IsGuardedOnlyWhereASpreadsheetWouldChangeIt) {
    EXPECT_EQ(csv::textCell(GetParam().value), GetParam().text);
    EXPECT_EQ(csv::phoneCell(GetParam().value), GetParam().phone);
    EXPECT_EQ(csv::importCell(GetParam().value), GetParam().import);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpreadsheetCell,
    ::testing::Values(
        SpreadsheetCellCase{"Empty", QString(), QString(), QString(), QString()},
        SpreadsheetCellCase{"Plain", QStringLiteral("川菜馆"), QStringLiteral("川菜馆"),
                            QStringLiteral("川菜馆"), QStringLiteral("川菜馆")},
        SpreadsheetCellCase{"Formula", QStringLiteral("=1+1"), QStringLiteral("'=1+1"),
                            QStringLiteral("'=1+1"), QStringLiteral("'=1+1")},
        SpreadsheetCellCase{"At", QStringLiteral("@SUM(A1)"), QStringLiteral("'@SUM(A1)"),
                            QStringLiteral("'@SUM(A1)"), QStringLiteral("'@SUM(A1)")},
        SpreadsheetCellCase{"TabFirst", QStringLiteral("\t=1"), QStringLiteral("'\t=1"),
                            QStringLiteral("'\t=1"), QStringLiteral("'\t=1")},
        SpreadsheetCellCase{"ReturnFirst", QStringLiteral("\r=1"), QStringLiteral("'\r=1"),
                            QStringLiteral("'\r=1"), QStringLiteral("'\r=1")},
        SpreadsheetCellCase{"PlusText", QStringLiteral("+A1"), QStringLiteral("'+A1"), QStringLiteral("'+A1"),
                            QStringLiteral("'+A1")},
        SpreadsheetCellCase{"MinusText", QStringLiteral("-A1"), QStringLiteral("'-A1"),
                            QStringLiteral("'-A1"), QStringLiteral("'-A1")},
        SpreadsheetCellCase{"NegativeNumber", QStringLiteral("-73.98"), QStringLiteral("-73.98"),
                            QStringLiteral("-73.98"), QStringLiteral("-73.98")},
        SpreadsheetCellCase{"NumberPair", QStringLiteral("-73.98,40.75"), QStringLiteral("-73.98,40.75"),
                            QStringLiteral("-73.98,40.75"), QStringLiteral("-73.98,40.75")},
        SpreadsheetCellCase{"Mobile", QStringLiteral("13800138000"), QStringLiteral("13800138000"),
                            QStringLiteral("\t13800138000"), QStringLiteral("13800138000")},
        SpreadsheetCellCase{"LandlineWithoutHyphen", QStringLiteral("02012345678"),
                            QStringLiteral("02012345678"), QStringLiteral("\t02012345678"),
                            QStringLiteral("02012345678")},
        SpreadsheetCellCase{
            "Mobiles", QStringLiteral("13800138000 13900139000"), QStringLiteral("13800138000 13900139000"),
            QStringLiteral("\t13800138000 13900139000"), QStringLiteral("13800138000 13900139000")},
        SpreadsheetCellCase{"CountryCode", QStringLiteral("+86-20-12345678"),
                            QStringLiteral("'+86-20-12345678"), QStringLiteral("\t+86-20-12345678"),
                            QStringLiteral("+86-20-12345678")},
        SpreadsheetCellCase{"AreaCodeInBrackets", QStringLiteral("(020)12345678"),
                            QStringLiteral("(020)12345678"), QStringLiteral("\t(020)12345678"),
                            QStringLiteral("(020)12345678")},
        SpreadsheetCellCase{"Extension", QStringLiteral("020-1234转5"), QStringLiteral("020-1234转5"),
                            QStringLiteral("020-1234转5"), QStringLiteral("020-1234转5")},
        SpreadsheetCellCase{"OnlyPunctuation", QStringLiteral("--"), QStringLiteral("'--"),
                            QStringLiteral("'--"), QStringLiteral("'--")}),
    [](const auto &info) { return std::string(info.param.name); });
