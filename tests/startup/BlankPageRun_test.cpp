#include "TOBJPageRun.h"

#include "util/HttpClient.h"

namespace {

struct BlankPageCase {
    const char *name;
    int source;
    const char *service;
    const char *label;
    int tickMs;
};

void PrintTo(const BlankPageCase &c, std::ostream *out) {
    *out << c.name;
}

class BlankPageRunTest : public TOBJPageRunTest, public ::testing::WithParamInterface<BlankPageCase> {};

// A keyword without listings: the page asks its site, is answered and shows
// nothing. No page source knows how its page says "no results", so such a
// search is never ended as empty: it stays in the work list, named, and the run
// goes on to the keywords that have listings instead of stopping at the
// second blank page.
TEST_P(BlankPageRunTest, ASearchThatShowsNothingIsKeptAndTheRunGoesOn) {
    const BlankPageCase c = GetParam();
    cities = {QStringLiteral("莱芜市")};
    ASSERT_TRUE(sim.configure(QStringLiteral("total-for"), QStringLiteral("酒店=0")).isEmpty());
    run.setSearchStallMs(4000);
    pointServiceAt(QString::fromLatin1(c.service), sim.baseUrl());
    // The simulator's Sogou page stands at "/" only when asked to.
    if (c.source == 4) {
        HttpClient http;
        ASSERT_TRUE(
            http.getBlocking(sim.baseUrl() + QStringLiteral("/sogou/mode?home=1&dollar=jquery&stall=0")).ok);
    }
    start(*sourceFromNumber(c.source), cities.join(u'\n'), QStringLiteral("酒店\n餐饮"));
    run.timer().setInterval(c.tickMs);
    ASSERT_TRUE(running() && waitForEnd(240000));

    const QList<SimQuery> withListings = searches();
    ASSERT_EQ(withListings.size(), 3) << "the city and its two districts";
    QStringList blank;
    for (const SimQuery &query : withListings)
        blank.append((query.city + u' ' + query.district).trimmed() + QStringLiteral(" 酒店"));
    EXPECT_TRUE(storedRows() == expectedRows(withListings, QString::fromUtf8(c.label)))
        << "every listing of the keyword with listings, each once";
    ASSERT_TRUE(view.summary);
    EXPECT_EQ(view.summary->blankSearches, blank);
    EXPECT_TRUE(view.summary->stalledSearches.isEmpty());
    EXPECT_FALSE(view.summary->completed);
    EXPECT_EQ(view.panels[0], "已停止：还有 3 项搜索未完成");
}

INSTANTIATE_TEST_SUITE_P(Sources, BlankPageRunTest,
                         ::testing::Values(BlankPageCase{"So360", 2, "so360", "数据源B", 600},
                                           BlankPageCase{"Sogou", 4, "sogou", "数据源D", 600},
                                           BlankPageCase{"Mapbar", 6, "mapbar", "数据源F", 500}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
