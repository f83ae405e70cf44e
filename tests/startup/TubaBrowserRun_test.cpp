#include "TOBJPageRun.h"

#include <QRegularExpression>

namespace {

using TubaRunTest = TOBJPageRunTest;

TEST_F(TubaRunTest, TwoCitiesWithTheirDistrictsAreCollectedPageByPage) {
    ASSERT_TRUE(collect(6, QStringLiteral("mapbar"), 500));
    EXPECT_EQ(view.panels[0], "已完成");
    const QList<SimQuery> queries = searches();
    ASSERT_GT(queries.size(), cities.size()) << "the cities have districts";
    EXPECT_EQ(storedRows(), expectedRows(queries, QStringLiteral("数据源F")));
    // Each search has its own address; only the first one loads the page.
    const QStringList log = sim.requestLog();
    EXPECT_EQ(log.filter(QRegularExpression(QStringLiteral("^/search/$"))).size(), 1);
    for (const SimQuery &query : queries) {
        const QString k = QString::fromLatin1(QUrl::toPercentEncoding(query.district + query.keyword));
        EXPECT_TRUE(log.contains(QStringLiteral("/search/list?c=") +
                                 QString::fromLatin1(QUrl::toPercentEncoding(query.city)) +
                                 QStringLiteral("&k=") + k + QStringLiteral("&pn=2")))
            << k.toStdString();
    }
}

} // namespace
