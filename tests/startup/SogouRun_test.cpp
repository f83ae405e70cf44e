#include "SogouModes.h"

namespace {

TEST_P(SogouRunTest, HeadlessRunCollectsTheSameAndFinishes) {
    ASSERT_TRUE(setMode(GetParam().mode));
    cities = {QStringLiteral("莱芜市")};
    HeadlessRun headless;
    const QStringList stored = collectHeadless(headless, QStringLiteral("D"), QStringLiteral("sogou"));
    EXPECT_EQ(headless.exitCode, 0) << qPrintable(headless.output);
    EXPECT_EQ(headless.lines(QStringLiteral("[0] 已完成")), 1);
    EXPECT_EQ(stored, expectedRows(searches(), QStringLiteral("数据源D")));
}

INSTANTIATE_TEST_SUITE_P(Modes, SogouRunTest, sogouModes);

} // namespace
