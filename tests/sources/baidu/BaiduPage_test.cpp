#include "sources/baidu/BaiduPage.h"

#include <gtest/gtest.h>

namespace {

// The page's answers are read by their members' names, in any order; what is
// no result page is told apart from a page without results.
TEST(BaiduPage, MembersAreReadByNameAndFailuresAreNoEmptyPage) {
    const QString listing = QStringLiteral(R"({"name":"老王餐厅","tel":"020-1","addr":"某路1号"})");
    struct Case {
        const char *what;
        QString body;
        int listings;
        bool fails;
    } cases[] = {
        {"content first", QStringLiteral(R"({"content":[%1],"result":{"type":11}})").arg(listing), 1, false},
        {"result first", QStringLiteral(R"({"result":{"type":11,"total":1},"content":[%1]})").arg(listing), 1,
         false},
        {"no results", QStringLiteral(R"({"result":{"type":11,"total":0},"content":[]})"), 0, false},
        {"a place alone", QStringLiteral(R"({"result":{"type":20},"content":[{"name":"北京市"}]})"), 0,
         false},
        {"an error stated", QStringLiteral(R"({"result":{"error":302,"type":11},"content":[]})"), 0, true},
        {"not JSON", QStringLiteral("<html><body>安全验证</body></html>"), 0, true},
        {"cut off", QStringLiteral(R"({"result":{"type":11},"content":[%1)").arg(listing), 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const BaiduPage page = parseBaiduPage(c.body);
        EXPECT_EQ(page.listings.size(), c.listings);
        EXPECT_EQ(!page.failure.isEmpty(), c.fails) << page.failure.toStdString();
    }
}

} // namespace
