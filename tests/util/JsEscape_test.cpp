#include "util/JsEscape.h"

#include <gtest/gtest.h>

namespace {

TEST(JsStringContent, EscapesWhatCouldEndOrChangeTheLiteral) {
    const std::pair<const char *, const char *> cases[] = {
        {"北京市 餐饮", "北京市 餐饮"},
        {"a\"b", "a\\\"b"},
        {"it's", "it\\'s"},
        {"c:\\d", "c:\\\\d"},
        {"x\ny\rz", "x\\ny\\rz"},
        {"</script>", "\\x3c/script>"},
        {"\t", "\\x09"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(jsStringContent(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    EXPECT_EQ(jsStringContent(QString(QChar(0x2028))), QStringLiteral("\\u2028"));
}

} // namespace
