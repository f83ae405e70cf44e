#include "MapSimPagesFixture.h"

#include <QJsonDocument>

namespace {

class MapSimSogouTest : public MapSimPagesTest {
protected:
    void TearDown() override { get(QStringLiteral("/sogou/mode?home=0&dollar=jquery&stall=0")); }

    QJsonObject search(const QString &text, const QString &city, int page, bool all) {
        return QJsonDocument::fromJson(get(QStringLiteral("/sogou/search?q=%1&city=%2&pn=%3&all=%4")
                                               .arg(text, city)
                                               .arg(page)
                                               .arg(all ? 1 : 0))
                                           .toUtf8())
            .object();
    }
    static QString html(const QJsonObject &answer) { return answer.value(QStringLiteral("html")).toString(); }
    static QStringList titles(const QString &fragment) {
        return captures(
            fragment, QStringLiteral("<div class=\"rstOne\"><div class=\"title\"><a href=\"#\">([^<]*)</a>"));
    }
};

TEST_F(MapSimSogouTest, PlaceNameSwitchesTheCityWithoutResults) {
    struct Case {
        QString text, city, label;
    };
    const Case cases[] = {
        {"北京市", "北京市", "北京"},
        {"广东省 广州市", "广州市", "广州"},
    };
    for (const Case &c : cases) {
        const QJsonObject answer = search(c.text, QStringLiteral("上海市"), 1, false);
        EXPECT_EQ(answer.value(QStringLiteral("city")).toString(), c.city) << c.text.toStdString();
        EXPECT_EQ(answer.value(QStringLiteral("label")).toString(), c.label);
        EXPECT_EQ(html(answer), QString());
    }
}

TEST_F(MapSimSogouTest, SearchesInTheShownCityOrInTheNamedOne) {
    struct Case {
        QString text, shownCity, city, generatorText;
        bool moreButton; // district searches hide their first page behind it
    };
    const Case cases[] = {
        {"海淀区 餐饮 ", "北京市", "北京市", "北京市 海淀区 餐饮 ", true},
        {" 餐饮 ", "北京市", "北京市", "北京市  餐饮 ", false},
        {"北京市 海淀区 餐饮 ", "上海市", "北京市", "北京市 海淀区 餐饮 ", true},
        {"北京市  餐饮 ", "上海市", "北京市", "北京市  餐饮 ", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString first = html(search(c.text, c.shownCity, 1, false));
        EXPECT_EQ(search(c.text, c.shownCity, 1, false).value(QStringLiteral("city")).toString(), c.city);
        EXPECT_EQ(first.contains(QStringLiteral("<div class=\"morebtn\"")), c.moreButton);
        const QStringList expected = generatedNames(c.generatorText, 0);
        EXPECT_EQ(titles(first), c.moreButton ? QStringList() : expected);
        EXPECT_EQ(titles(html(search(c.text, c.shownCity, 1, true))), expected);
    }
}

TEST_F(MapSimSogouTest, ItemsAndPagerLinks) {
    for (const SimPageCase &c : simPageCases) {
        SCOPED_TRACE(c.page);
        const QString fragment =
            html(search(QStringLiteral("朝阳区 餐饮 "), QStringLiteral("北京市"), c.page, true));
        const QStringList names = generatedNames(QStringLiteral("北京市 朝阳区 餐饮 "), (c.page - 1) * 10);
        EXPECT_EQ(titles(fragment), names);
        EXPECT_EQ(fragment.count(QStringLiteral("<div class=\"address apfloat apright\">")), names.size());
        EXPECT_EQ(fragment.contains(QStringLiteral("id=\"nextpage\"")), c.next);
        EXPECT_EQ(fragment.contains(QStringLiteral("id=\"prepage\"")), c.previous);
        EXPECT_FALSE(fragment.contains(QStringLiteral("morebtn")));
    }
}

TEST_F(MapSimSogouTest, SinglePageHasNeitherPagerLink) {
    get(QStringLiteral("/_sim/config?total-for=面包=7"));
    const QString single = html(search(QStringLiteral(" 面包 "), QStringLiteral("北京市"), 1, true));
    EXPECT_FALSE(single.contains(QStringLiteral("nextpage")));
    EXPECT_FALSE(single.contains(QStringLiteral("prepage")));
    EXPECT_EQ(titles(single), generatedNames(QStringLiteral("北京市  面包 "), 0));
}

TEST_F(MapSimSogouTest, ModesChangeThePagesDollarAndStall) {
    struct Case {
        QString mode;
        bool jquery;
        QString stall;
    };
    const Case cases[] = {
        {"dollar=plain&stall=2", false, "var stallEvery = 2;"},
        {"dollar=jquery", true, "var stallEvery = 2;"},
        {"stall=0", true, "var stallEvery = 0;"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode.toStdString());
        get(QStringLiteral("/sogou/mode?") + c.mode);
        const QString page = get(QStringLiteral("/sogou/"));
        EXPECT_EQ(page.contains(QStringLiteral("noConflict")), c.jquery);
        EXPECT_TRUE(page.contains(c.stall));
        for (const char *id : {"cityBox", "query", "map_submit", "searchResult"})
            EXPECT_TRUE(page.contains(QStringLiteral("id=\"%1\"").arg(QLatin1String(id)))) << id;
        EXPECT_TRUE(loadsNothingFromOutside(page));
    }
}

TEST_F(MapSimSogouTest, HomeModeServesThePageAtTheRoot) {
    for (const bool home : {true, false}) {
        get(QStringLiteral("/sogou/mode?home=%1").arg(home ? 1 : 0));
        // Without it "/" belongs to another service's home page.
        EXPECT_EQ(get(QStringLiteral("/")).contains(QStringLiteral("id=\"cityBox\"")), home);
    }
}

// One simulator serves both pages that start at "/": Sogou's under the host
// name localhost, Baidu's under 127.0.0.1.
TEST_F(MapSimSogouTest, HostNameChoosesBetweenTheRootPages) {
    HttpClient http;
    QString localhost = simulator->url(QStringLiteral("/"));
    localhost.replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
    const HttpResponse sogou = http.getBlocking(localhost);
    ASSERT_TRUE(sogou.ok) << sogou.error.toStdString();
    EXPECT_TRUE(sogou.body.contains(QStringLiteral("id=\"cityBox\"")));

    const QString baidu = get(QStringLiteral("/"));
    EXPECT_TRUE(baidu.contains(QStringLiteral("sole-input")));
    EXPECT_FALSE(baidu.contains(QStringLiteral("id=\"cityBox\"")));
}

} // namespace
