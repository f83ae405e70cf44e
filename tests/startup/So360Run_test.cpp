#include "TOBJPageRun.h"
#include "store/DBconn.h"

namespace {

using So360RunTest = TOBJPageRunTest;

TEST_F(So360RunTest, HeadlessRunCollectsTheSameAndFinishes) {
    cities = {QStringLiteral("莱芜市")};
    HeadlessRun headless;
    const QStringList stored = collectHeadless(headless, QStringLiteral("B"), QStringLiteral("so360"));
    EXPECT_EQ(headless.exitCode, 0) << qPrintable(headless.output);
    EXPECT_EQ(headless.lines(QStringLiteral("[0] 已完成")), 1);
    EXPECT_EQ(stored, expectedRows(searches(), QStringLiteral("数据源B")));
}

struct PageRefusalCase {
    const char *fault;
    const char *message;
};

class So360RefusalTest : public TOBJPageRunTest, public ::testing::WithParamInterface<PageRefusalCase> {};

// Without a window nobody can pass a verification check; a refused or changed
// page is no search without results either. The run stops with the reason and
// exit status 3, and nothing of the work list is lost.
TEST_P(So360RefusalTest, HeadlessRunStopsWithTheReasonAndExitStatus3) {
    ASSERT_EQ(
        sim.configure(QStringLiteral("fault"), QStringLiteral("so360=") + QLatin1String(GetParam().fault)),
        QString());
    cities = {QStringLiteral("莱芜市")};
    HeadlessRun headless;
    collectHeadless(headless, QStringLiteral("B"), QStringLiteral("so360"));
    EXPECT_EQ(headless.exitCode, 3) << qPrintable(headless.output);
    EXPECT_EQ(headless.lines(QStringLiteral("提示：") + QString::fromUtf8(GetParam().message)), 1)
        << qPrintable(headless.output);
    EXPECT_EQ(headless.lines(QStringLiteral("已完成")), 0);
    DBconn db(headless.databasePath());
    const std::optional<QStringList> pending = takeNextKeyword(db);
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->value(0), QStringLiteral("莱芜市@@@@@@餐饮"));
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, So360RefusalTest,
    ::testing::Values(
        PageRefusalCase{"verify", "360地图 显示了安全验证页面：请在窗口中采集并完成验证，或稍后再试"},
        PageRefusalCase{"http403", "360地图 拒绝访问（HTTP 403）：请稍后再试，或换用其他数据源"},
        PageRefusalCase{"changed", "360地图 页面缺少采集所需的元素（#keywordTxt、#searchButton）："
                                   "网站页面已改版，请换用其他数据源并等待程序更新"}),
    [](const auto &info) { return std::string(info.param.fault); });

} // namespace
