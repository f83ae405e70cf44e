#include "util/SecretText.h"

#include <gtest/gtest.h>

namespace {

// Keys are masked wherever an address shows them, in every form Qt's error
// texts and our own lines take, and wherever a key the program was given
// appears on its own.
TEST(SecretText, MasksKeyParametersAndRememberedKeys) {
    SecretText::remember(QStringLiteral("MY-AMAP-KEY-123456"));
    SecretText::remember(QStringLiteral("abc")); // too short to mask ordinary words
    struct Case {
        const char *text;
        const char *shown;
    };
    const Case cases[] = {
        {"Error transferring http://h/ws/place/v1/search?keyword=x&key=SECRETKEY99&page_size=20 - server "
         "replied: Not Found",
         "Error transferring http://h/ws/place/v1/search?keyword=x&key=***&page_size=20 - server replied: "
         "Not "
         "Found"},
        {"http://h/v2/search?postStr=%7B%7D&type=query&tk=0123456789abcdef",
         "http://h/v2/search?postStr=%7B%7D&type=query&tk=***"},
        {"x?KEY=Upper1234", "x?KEY=***"},
        {"a%26key%3Dencoded9876%26b", "a%26key%3D***%26b"},
        {"(http://h/?key=INPARENS99)", "(http://h/?key=***)"},
        {"host page https://webapi/maps?v=2.0&key=MY-AMAP-KEY-123456&plugin=x",
         "host page https://webapi/maps?v=2.0&key=***&plugin=x"},
        {"Key MY-AMAP-KEY-123456 refused", "Key *** refused"},
        {"monkey=1&turkey=2&abc=3", "monkey=1&turkey=2&abc=3"},
        {"腾讯地图 无法访问（HTTP status 500）", "腾讯地图 无法访问（HTTP status 500）"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SecretText::withoutSecrets(QString::fromUtf8(c.text)), QString::fromUtf8(c.shown))
            << c.text;
}

} // namespace
