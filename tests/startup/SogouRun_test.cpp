#include "TOBJPageRun.h"

#include "util/HttpClient.h"

namespace {

struct SogouMode {
    const char *mode;
    bool stalls;
};

class SogouRunTest : public TOBJPageRunTest, public ::testing::WithParamInterface<SogouMode> {
protected:
    // The simulator stands in for Sogou: its page at "/", in the given mode.
    bool setMode(const char *mode) {
        HttpClient http;
        return http.getBlocking(sim.baseUrl() + QStringLiteral("/sogou/mode?home=1&") + QLatin1String(mode))
            .ok;
    }
};

// With the page's own jQuery-style $; with a plain $, which leaves the driver
// nothing to work with until it has injected the library; with searches that
// stall now and then and are resubmitted.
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

TEST_P(SogouRunTest, HeadlessRunCollectsTheSameAndFinishes) {
    ASSERT_TRUE(setMode(GetParam().mode));
    cities = {QStringLiteral("莱芜市")};
    HeadlessRun headless;
    const QStringList stored = collectHeadless(headless, QStringLiteral("D"), QStringLiteral("sogou"));
    EXPECT_EQ(headless.exitCode, 0) << qPrintable(headless.output);
    EXPECT_EQ(headless.lines(QStringLiteral("[0] 已完成")), 1);
    EXPECT_EQ(stored, expectedRows(searches(), QStringLiteral("数据源D")));
}

INSTANTIATE_TEST_SUITE_P(Modes, SogouRunTest,
                         ::testing::Values(SogouMode{"dollar=jquery&stall=0", false},
                                           SogouMode{"dollar=plain&stall=0", false},
                                           SogouMode{"dollar=jquery&stall=3", true}));

} // namespace
