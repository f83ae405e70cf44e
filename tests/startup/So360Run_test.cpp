#include "TOBJPageRun.h"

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

} // namespace
