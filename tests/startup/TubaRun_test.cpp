#include "TOBJPageRun.h"

namespace {

using TubaRunTest = TOBJPageRunTest;

// The first search navigates at once: it must not be mistaken for the browser's
// own first page, which may still be loading when a headless run starts.
TEST_F(TubaRunTest, HeadlessRunCollectsTheSameAndFinishes) {
    cities = {QStringLiteral("莱芜市")};
    HeadlessRun headless;
    const QStringList stored = collectHeadless(headless, QStringLiteral("F"), QStringLiteral("mapbar"));
    EXPECT_EQ(headless.exitCode, 0) << qPrintable(headless.output);
    EXPECT_EQ(headless.lines(QStringLiteral("[0] 已完成")), 1);
    EXPECT_EQ(stored, expectedRows(searches(), QStringLiteral("数据源F")));
}

} // namespace
