#include "util/UrlEncode.h"

#include <gtest/gtest.h>

namespace {

struct EncodeCase {
    const char *what;
    QString text;
    QString encoded;
};

void PrintTo(const EncodeCase &c, std::ostream *out) {
    *out << c.what;
}

class UrlEncodeTextTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(UrlEncodeTextTest, FollowsTheCharacterRules) {
    const EncodeCase &c = GetParam();
    EXPECT_EQ(urlEncodeText(c.text).toStdString(), c.encoded.toStdString()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Characters, UrlEncodeTextTest,
    ::testing::Values(
        EncodeCase{"letters and digits stay", QStringLiteral("abcXYZ0189"), QStringLiteral("abcXYZ0189")},
        EncodeCase{"JSON and query punctuation stays", QStringLiteral(":,=&"), QStringLiteral(":,=&")},
        EncodeCase{"other printable ASCII stays", QStringLiteral("/?()+;'!@$~-._"),
                   QStringLiteral("/?()+;'!@$~-._")},
        EncodeCase{"space", QStringLiteral(" "), QStringLiteral("%20")},
        EncodeCase{"control characters", QStringLiteral("\t\n") + QChar(0x01), QStringLiteral("%09%0A%01")},
        EncodeCase{"NUL", QString(QChar(0)), QStringLiteral("%00")},
        EncodeCase{"quote and grave accent", QStringLiteral("\"`"), QStringLiteral("%22%60")},
        EncodeCase{"the reserved set", QStringLiteral("*<>#%{}|\\^[]"),
                   QStringLiteral("%2A%3C%3E%23%25%7B%7D%7C%5C%5E%5B%5D")},
        EncodeCase{"DEL and U+0080", QString(QChar(0x7F)) + QChar(0x80), QStringLiteral("%7F%C2%80")},
        EncodeCase{"Latin-1 letter", QStringLiteral("é"), QStringLiteral("%C3%A9")},
        EncodeCase{"Chinese, upper-case hex per UTF-8 byte", QStringLiteral("餐饮"),
                   QStringLiteral("%E9%A4%90%E9%A5%AE")},
        EncodeCase{"character outside the BMP as one 4-byte sequence", QStringLiteral("𠀀"),
                   QStringLiteral("%F0%A0%80%80")},
        EncodeCase{"an escape is escaped again", QStringLiteral("%20"), QStringLiteral("%2520")},
        EncodeCase{"empty", QString(), QString()}));

TEST(UrlEncode, KeepsSchemeAndAuthorityAndEncodesTheRest) {
    const struct {
        QString url;
        QString encoded;
    } cases[] = {
        {QStringLiteral("http://127.0.0.1:8080/a b?q=餐 饮#x"),
         QStringLiteral("http://127.0.0.1:8080/a%20b?q=%E9%A4%90%20%E9%A5%AE%23x")},
        {QStringLiteral("http://[::1]:80/x y"), QStringLiteral("http://[::1]:80/x%20y")},
        {QStringLiteral("https://host.example?k={v}"), QStringLiteral("https://host.example?k=%7Bv%7D")},
        {QStringLiteral("http://host.example"), QStringLiteral("http://host.example")},
        {QStringLiteral("no scheme {}"), QStringLiteral("no%20scheme%20%7B%7D")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(urlEncode(c.url).toStdString(), c.encoded.toStdString()) << c.url.toStdString();
}

TEST(UrlEncode, JsonQueryValueKeepsColonsAndCommas) {
    // A page-2 Tianditu query for 广州市 / 餐饮.
    const QString json = QStringLiteral(
        "{\"yingjiType\":0,\"sourceType\":0,\"keyWord\":\"广州市  餐饮 \",\"level\":10,"
        "\"mapBound\":\"110.87265,21.82071,114.38828,22.27131\",\"queryType\":1,\"start\":600,\"count\":300,"
        "\"queryTerminal\":10000}");
    const QString expected = QStringLiteral(
        "http://h/data/qpoi?postStr=%7B%22yingjiType%22:0,%22sourceType%22:0,"
        "%22keyWord%22:%22%E5%B9%BF%E5%B7%9E%E5%B8%82%20%20%E9%A4%90%E9%A5%AE%20%22,%22level%22:10,"
        "%22mapBound%22:%22110.87265,21.82071,114.38828,22.27131%22,%22queryType%22:1,%22start%22:600,"
        "%22count%22:300,%22queryTerminal%22:10000%7D&type=query");
    EXPECT_EQ(urlEncode(QStringLiteral("http://h/data/qpoi?postStr=") + json + QStringLiteral("&type=query"))
                  .toStdString(),
              expected.toStdString());
}

TEST(UrlEncode, RegionBoundaryKeepsParenthesesAndCommas) {
    const QString url = QStringLiteral(
        "https://h/ws/place/v1/search?keyword=餐饮 &boundary=region(北京市朝阳区,0)&key=K&page_size=20");
    EXPECT_EQ(
        urlEncode(url).toStdString(),
        "https://h/ws/place/v1/search?keyword=%E9%A4%90%E9%A5%AE%20"
        "&boundary=region(%E5%8C%97%E4%BA%AC%E5%B8%82%E6%9C%9D%E9%98%B3%E5%8C%BA,0)&key=K&page_size=20");
}

} // namespace
