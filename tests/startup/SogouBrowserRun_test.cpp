#include "SogouModes.h"

namespace {

// In each of the page's modes; stalled searches are resubmitted.
TEST_P(SogouRunTest, TwoCitiesWithTheirDistrictsAreCollectedPageByPage) {
    ASSERT_TRUE(setMode(GetParam().mode));
    ASSERT_TRUE(collect(4, QStringLiteral("sogou"), 600));
    EXPECT_EQ(view.panels[0], "已完成");
    const QList<SimQuery> queries = searches();
    ASSERT_GT(queries.size(), cities.size()) << "the cities have districts";
    EXPECT_EQ(storedRows(), expectedRows(queries, QStringLiteral("数据源D")));
    const QStringList log = sim.requestLog();
    bool resubmitted = false;
    for (const SimQuery &query : queries) {
        const QString search =
            QStringLiteral("/sogou/search?q=") +
            QString::fromLatin1(QUrl::toPercentEncoding(query.district + u' ' + query.keyword + u' ')) +
            QStringLiteral("&city=") + QString::fromLatin1(QUrl::toPercentEncoding(query.city));
        // Every search reached its second page.
        EXPECT_TRUE(log.contains(search + QStringLiteral("&pn=2&all=0"))) << search.toStdString();
        resubmitted = resubmitted || log.count(search + QStringLiteral("&pn=1&all=0")) > 1;
    }
    EXPECT_EQ(resubmitted, GetParam().stalls);
}

INSTANTIATE_TEST_SUITE_P(Modes, SogouRunTest, sogouModes);

} // namespace
