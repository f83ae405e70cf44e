#include "../TOBJDriverRun.h"
#include "sources/so360/TOBJ360.h"
#include "sources/so360/TOBJ360Scripts.h"

#include <gtest/gtest.h>

namespace {

class TOBJ360Test : public ::testing::Test {
protected:
    void tick() { driver.processDitu360(); }

    TOBJDriverRun<TOBJ360> r;
    TOBJ360 &driver = r.driver;
};

TEST(TOBJ360Scripts, SearchTextIsCityDistrictKeywordWithBlanks) {
    struct Case {
        QString city, district, keyword, typed;
    };
    const Case cases[] = {
        {"北京市", "朝阳区", "餐饮", R"($("#keywordTxt").val("北京市 朝阳区 餐饮 ");)"},
        {"北京市", "", "餐饮", R"($("#keywordTxt").val("北京市  餐饮 ");)"},
        // A quote in a value stays inside the string.
        {"北\"京", "", "餐'饮", R"($("#keywordTxt").val("北\"京  餐\'饮 ");)"},
    };
    for (const Case &c : cases) {
        const QString script = so360SearchScript(c.city, c.district, c.keyword);
        EXPECT_TRUE(script.startsWith(c.typed)) << script.toStdString();
        // The result area is marked as asked before the click, so the old page is no answer.
        EXPECT_LT(script.indexOf(QStringLiteral("quorvantAsked")),
                  script.indexOf(QStringLiteral(".click()")));
        EXPECT_TRUE(script.endsWith(QStringLiteral("app.updateStep(\"3\");")));
    }
}

// The result list decorates titles and addresses; the listing reaches intake without.
TEST_F(TOBJ360Test, ListingsLoseThePagesDecorations) {
    r.run.addRowToTable(QStringLiteral("某某餐厅 - 详情>>"), QStringLiteral("13912345678"),
                        QStringLiteral("地址：中山路"), "北京市", "餐饮 ", "", "", "");
    EXPECT_EQ(r.run.grid().cell(1, 2), QStringLiteral("某某餐厅"));
    EXPECT_EQ(r.run.grid().cell(1, 5), QStringLiteral("中山路"));
}

TEST_F(TOBJ360Test, EachStepDoesItsPart) {
    const QString search = so360SearchScript("北京市", "朝阳区", "餐饮");
    struct Case {
        int step;
        QStringList scripts;
        int stepAfter;
    };
    const Case cases[] = {
        {-2, {}, -2},
        {-1, {}, -1},
        {0, {search}, 0},
        {1, {search}, 1},
        {3, {so360ReadScript()}, 3},
        // A page turned is counted, then read once it has answered.
        {4, {}, 3},
    };
    for (const Case &c : cases) {
        r.page.scripts.clear();
        r.state().runStep = c.step;
        tick();
        EXPECT_EQ(r.page.scripts, c.scripts) << "step " << c.step;
        EXPECT_EQ(r.state().runStep, c.stepAfter) << "step " << c.step;
        EXPECT_FALSE(r.searchEnded()) << "step " << c.step;
    }
    // The page had no next page: the search ends and the next one is typed at once.
    r.state().runStep = 9;
    tick();
    ASSERT_TRUE(r.searchEnded());
    r.page.scripts.clear();
    tick();
    EXPECT_EQ(r.page.scripts, QStringList{so360SearchScript("上海市", "浦东新区", "酒店")});
}

// A page that has not answered yet is asked again and again; the driver never
// takes the wait for a search without results.
TEST_F(TOBJ360Test, APageThatHasNotAnsweredNeverEndsTheSearch) {
    r.state().runStep = 3;
    for (int i = 0; i < 200; ++i)
        tick();
    EXPECT_FALSE(r.searchEnded());
    EXPECT_EQ(r.state().runStep, 3);
}

TEST_F(TOBJ360Test, APageThatNeverEndsIsLeftAtThePageLimit) {
    const int pagesRead = r.pagesReadUntilTheLimit([this] { tick(); }, 4, 3);
    EXPECT_TRUE(r.searchEnded());
    EXPECT_EQ(pagesRead, RunContext::maxPagesPerSearch);
}

} // namespace
