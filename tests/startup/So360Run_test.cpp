#include "TOBJPageRun.h"

namespace {

using So360RunTest = TOBJPageRunTest;

TEST_F(So360RunTest, TwoCitiesWithTheirDistrictsAreCollectedPageByPage) {
    ASSERT_TRUE(collect(2, QStringLiteral("so360"), 600));
    EXPECT_EQ(view.panels[0], "已完成");
    const QList<SimQuery> queries = searches();
    ASSERT_GT(queries.size(), cities.size()) << "the cities have districts";
    EXPECT_EQ(storedRows(), expectedRows(queries, QStringLiteral("数据源B")));
    // Every search was typed and paged on.
    const QString log = sim.requestLog().join(u'\n');
    for (const SimQuery &query : queries) {
        const QString text = query.city + u' ' + query.district + u' ' + query.keyword + u' ';
        EXPECT_TRUE(log.contains(QStringLiteral("/old/search?q=") +
                                 QString::fromLatin1(QUrl::toPercentEncoding(text)) +
                                 QStringLiteral("&pn=2")))
            << text.toStdString();
    }
}

TEST_F(So360RunTest, HeadlessRunCollectsTheSameAndFinishes) {
    cities = {QStringLiteral("莱芜市")};
    HeadlessRun headless;
    const QStringList stored = collectHeadless(headless, QStringLiteral("B"), QStringLiteral("so360"));
    EXPECT_EQ(headless.exitCode, 0) << qPrintable(headless.output);
    EXPECT_EQ(headless.lines(QStringLiteral("[0] 已完成")), 1);
    EXPECT_EQ(stored, expectedRows(searches(), QStringLiteral("数据源B")));
}

} // namespace
