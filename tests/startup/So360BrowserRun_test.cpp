#include "TOBJPageRun.h"

#include <QRegularExpression>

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

} // namespace
