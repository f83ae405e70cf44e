#include "MapSimPagesFixture.h"

namespace {

using MapSimMapbarTest = MapSimPagesTest;

TEST_F(MapSimMapbarTest, PageReadsTheFragment) {
    const QString html = get(QStringLiteral("/search/"));
    EXPECT_TRUE(html.contains(QStringLiteral("id=\"olResult\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("id=\"pnBar\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("\"hashchange\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("window.$ = dollar")));
    EXPECT_TRUE(loadsNothingFromOutside(html));
}

TEST_F(MapSimMapbarTest, ResultPagesFollowTheGeneratorAndThePager) {
    struct Query {
        QString k, generatorText;
    };
    const Query queries[] = {
        {"江汉区餐饮", "武汉市 江汉区 餐饮 "},
        {"餐饮", "武汉市  餐饮 "},
    };
    for (const Query &q : queries) {
        for (const SimPageCase &c : simPageCases) {
            SCOPED_TRACE(q.k.toStdString() + " page " + std::to_string(c.page));
            const QString html = get(QStringLiteral("/search/list?c=武汉市&k=%1&pn=%2").arg(q.k).arg(c.page));
            const qsizetype pager = html.indexOf(QStringLiteral("<!--pager-->"));
            ASSERT_GE(pager, 0);
            const QString items = html.left(pager);
            const QStringList names = generatedNames(q.generatorText, (c.page - 1) * 10);
            EXPECT_EQ(captures(items, QStringLiteral("<li><h2><a href=\"[^\"]+\">([^<]*)</a>")), names);
            // A second link in the heading, then address and phone paragraphs.
            EXPECT_EQ(captures(items, QStringLiteral("</a> <a (href)=\"/poi/[^\"]+\">")).size(),
                      names.size());
            EXPECT_EQ(captures(items, QStringLiteral("</h2>(<p>)[^<]*</p><p>")).size(), names.size());
            const QStringList links =
                captures(html.mid(pager), QStringLiteral("<a href=\"#\" data-pn=\"\\d+\">([^<]*)</a>"));
            EXPECT_EQ(links.contains(QStringLiteral("&gt;")), c.next);
            EXPECT_EQ(links.contains(QStringLiteral("&lt;")), c.previous);
        }
    }
}

TEST_F(MapSimMapbarTest, QueryIsSplitIntoDistrictAndKeyword) {
    struct Case {
        QString k, district, keyword;
    };
    const Case cases[] = {
        {"江汉区餐饮", "江汉区", "餐饮"},
        {"餐饮", "", "餐饮"},
        {"长阳土家族自治县酒店", "长阳土家族自治县", "酒店"},
        {"区域", "", "区域"}, // a leading 区 names no district
        {"新区", "", "新区"}, // nor does a name that ends there
    };
    for (const Case &c : cases) {
        const QString html = get(QStringLiteral("/search/list?c=武汉市&k=%1&pn=1").arg(c.k));
        // 酒店 has no listings, so nothing is expected for it.
        const QString expected =
            generatedNames(QStringLiteral("武汉市 %1 %2 ").arg(c.district, c.keyword), 0).value(0);
        EXPECT_EQ(captures(html, QStringLiteral("<li><h2><a href=\"[^\"]+\">([^<]*)</a>")).value(0), expected)
            << c.k.toStdString();
    }
}

} // namespace
