#include "MapSimPagesFixture.h"

namespace {

using MapSimSo360Test = MapSimPagesTest;

TEST_F(MapSimSo360Test, PageOffersSearchBoxAndItsOwnDollar) {
    const QString html = get(QStringLiteral("/old"));
    EXPECT_TRUE(html.contains(QStringLiteral("id=\"keywordTxt\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("id=\"searchButton\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("window.$ = dollar")));
    EXPECT_TRUE(loadsNothingFromOutside(html));
}

TEST_F(MapSimSo360Test, ResultPagesFollowTheGeneratorAndThePager) {
    for (const QString &text : {QStringLiteral("广州市 天河区 餐饮 "), QStringLiteral("广州市  餐饮 ")}) {
        for (const SimPageCase &c : simPageCases) {
            SCOPED_TRACE(text.toStdString() + " page " + std::to_string(c.page));
            const QString html = get(QStringLiteral("/old/search?q=%1&pn=%2").arg(text).arg(c.page));
            const QStringList titles = captures(
                html, QStringLiteral(
                          "<div class=\"list_item_details\"><h4 class=\"list_item_title\">([^<]*)</h4>"));
            EXPECT_EQ(titles, generatedNames(text, (c.page - 1) * 10));
            // Every item carries an address; the show-all control is there.
            EXPECT_EQ(captures(html, QStringLiteral("<p class=\"(list_item_address)[^\"]*\">地址：")).size(),
                      titles.size());
            EXPECT_TRUE(html.contains(QStringLiteral("<div class=\"show-all-poi\">")));
            const QStringList links =
                captures(html, QStringLiteral("<a href=\"#\" data-pn=\"\\d+\">([^<]*)</a>"));
            EXPECT_EQ(links.contains(QStringLiteral("下一页")), c.next);
            EXPECT_EQ(links.contains(QStringLiteral("上一页")), c.previous);
            EXPECT_TRUE(html.contains(QStringLiteral("<div class=\"list_page\">")));
        }
    }
}

TEST_F(MapSimSo360Test, PhoneElementOnlyWhenTheListingHasANumber) {
    const QString html = get(QStringLiteral("/old/search?q=北京市 朝阳区 餐饮 &pn=1"));
    const QStringList items = captures(html, QStringLiteral("(<div class=\"list_item_details\">.*?</div>)"));
    ASSERT_FALSE(items.isEmpty());
    for (const QString &item : items) {
        const QStringList phones =
            captures(item, QStringLiteral("<p class=\"poi_address[^\"]*\">([^<]*)</p>"));
        EXPECT_TRUE(phones.isEmpty() || !phones.first().isEmpty()) << item.toStdString();
    }
}

TEST_F(MapSimSo360Test, QueryWithoutListingsShowsNoItemsAndNoNextPage) {
    const QString html = get(QStringLiteral("/old/search?q=广州市  酒店 &pn=1"));
    EXPECT_FALSE(html.contains(QStringLiteral("list_item_details")));
    EXPECT_FALSE(html.contains(QStringLiteral("下一页")));
}

} // namespace
