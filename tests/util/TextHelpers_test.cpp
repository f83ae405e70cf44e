#include "util/TextHelpers.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
    const char *text;
    const char *separator;
    QStringList expected;
};

TEST(SplitString, KeepsEveryPieceInOrder) {
    const QString longPiece(300, QLatin1Char('x'));
    const SplitCase cases[] = {
        {"", ",", {""}},
        {"a,,b,", ",", {"a", "", "b", ""}},
        {"a@@@b", "@@@", {"a", "b"}},
        {"北京市@@@@@@餐饮", "@@@", {"北京市", "", "餐饮"}},
        {"a,b", "", {"a,b"}},
        {"aXb", "x", {"aXb"}}, // case-sensitive
    };
    for (const SplitCase &c : cases)
        EXPECT_EQ(splitString(QString::fromUtf8(c.text), QString::fromUtf8(c.separator)), c.expected)
            << c.text;
    EXPECT_EQ(splitString(longPiece + QStringLiteral("@b"), QStringLiteral("@")),
              (QStringList{longPiece, "b"}));
}

TEST(TrimTrailingDelimiter, CutsOnlyAnUntrimmedTrailingDelimiter) {
    const std::pair<const char *, const char *> cases[] = {
        {"138,", "138"}, {"138, ", "138,"}, {" 138,", "138,"}, {"  ", ""},
        {"138", "138"},  {",", ""},         {"", ""},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(trimTrailingDelimiter(QString::fromUtf8(text), QStringLiteral(",")),
                  QString::fromUtf8(expected))
            << '"' << text << '"';
    // The delimiter string's length decides how much is cut.
    EXPECT_EQ(trimTrailingDelimiter(QStringLiteral("ab;"), QStringLiteral(";,")), QStringLiteral("a"));
}

TEST(ContainsChinese, LooksAtTheUnifiedIdeographRange) {
    EXPECT_TRUE(containsChinese(QStringLiteral("a一")));
    EXPECT_TRUE(containsChinese(QString(QChar(0x9FA5))));
    EXPECT_FALSE(containsChinese(QString(QChar(0x9FA6))));
    EXPECT_FALSE(containsChinese(QString(QChar(0x3400))));
    EXPECT_FALSE(containsChinese(QStringLiteral("0755-1234 abc")));
    EXPECT_FALSE(containsChinese(QString()));
}

TEST(DecodeUnicodeEscapes, TurnsEachEscapeIntoOneCodeUnit) {
    EXPECT_EQ(decodeUnicodeEscapes(QStringLiteral("a\\u4e2db")), QStringLiteral("a中b"));
    EXPECT_EQ(decodeUnicodeEscapes(QStringLiteral("plain \\U4e2d")), QStringLiteral("plain \\U4e2d"));
    EXPECT_EQ(decodeUnicodeEscapes(QStringLiteral("\\ud83d\\ude00")), QString::fromUtf8("😀"));
    EXPECT_EQ(decodeUnicodeEscapes(QStringLiteral("end\\u41")), QStringLiteral("endA"))
        << "up to four hex digits";
    for (const char *bad : {"x\\u", "\\uzz12", "\\u+123"})
        EXPECT_THROW(decodeUnicodeEscapes(QString::fromLatin1(bad)), ConversionError) << bad;
}

// A hex part is one to four hex digits and nothing else: what a number parser
// would also take (a "0x" prefix, a sign, blanks, other digits) is no escape.
TEST(DecodeUnicodeEscapes, RefusesHexPartsThatAreNotPlainDigits) {
    for (const char16_t *bad : {u"\\u0x41", u"\\u0X4a", u"a\\u0x4", u"\\u-041", u"\\u 041", u"\\u41 ",
                                u"\\u１２３４", u"\\u٠١٢٣", u"\\uｆｆ"})
        EXPECT_THROW(decodeUnicodeEscapes(QString::fromUtf16(bad)), ConversionError)
            << QString::fromUtf16(bad).toStdString();
    struct Case {
        const char16_t *text;
        const char16_t *expected;
    };
    const Case good[] = {{u"\\u0041\\u004A\\u004a", u"AJJ"},
                         {u"\\uFFFF", u"\uffff"},
                         {u"x\\u7", u"x\u0007"},
                         {u"\\u00410", u"A0"}};
    for (const Case &c : good)
        EXPECT_EQ(decodeUnicodeEscapes(QString::fromUtf16(c.text)), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.text).toStdString();
}

TEST(RemoveSingleQuotes, RemovesEveryQuote) {
    EXPECT_EQ(removeSingleQuotes(QStringLiteral("O'Hara's")), QStringLiteral("OHaras"));
    EXPECT_EQ(removeSingleQuotes(QString()), QString());
}

TEST(SplitDelimitedText, SplitsAtCommasAndBlanksHonouringQuotes) {
    const std::pair<const char *, QStringList> cases[] = {
        {"店 超市", {"店", "超市"}},
        {"  a , b", {"a", "b"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"\"a b\" c", {"a b", "c"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"", {}},
        {"010-1234\t13800000000", {"010-1234", "13800000000"}},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(splitDelimitedText(QString::fromUtf8(text)), expected) << text;
}

TEST(MemoLineCount, IgnoresAFinalLineBreak) {
    EXPECT_EQ(memoLineCount(QString()), 0);
    EXPECT_EQ(memoLineCount(QStringLiteral("a")), 1);
    EXPECT_EQ(memoLineCount(QStringLiteral("a\nb\n")), 2);
    EXPECT_EQ(memoLineCount(QStringLiteral("a\n\nb")), 3);
}

TEST(TrimBlanks, TrimsControlCharactersOnly) {
    EXPECT_EQ(trimBlanks(QStringLiteral("\t a \r\n")), QStringLiteral("a"));
    EXPECT_EQ(trimBlanks(QStringLiteral("\u3000a")), QStringLiteral("\u3000a"));
}

} // namespace
