#include "../TOBJDriverRun.h"
#include "sources/so360/TOBJ360.h"
#include "sources/so360/TOBJ360Scripts.h"

#include <gtest/gtest.h>

namespace {

const QString listingScript = QStringLiteral(
    R"($("div.list_item_details").each( function(){ var t=$(this).find("h4[class='list_item_title']")[0];var a=$(this).find("p[class^='list_item_address']")[0];var p=$(this).find("p[class^='poi_address']")[0];var title="";var addr="";var phone="";if(t){title=t.innerText};  if(p){phone=p.innerText};  if(a){addr=a.innerText}; app.setDataRow(title,phone,addr,"","","");});  )");
const QString pagingScript = QStringLiteral(
    R"($("div.show-all-poi").click(); $("div[class='list_page'] a").each(function(){if(this.innerText=="下一页"){ this.click(); return false;}});)");

class TOBJ360Test : public ::testing::Test {
protected:
    void tick() { driver.processDitu360(); }

    TOBJDriverRun<TOBJ360> r;
    TOBJ360 &driver = r.driver;
};

TEST(TOBJ360Scripts, SearchTextIsCityDistrictKeywordWithBlanks) {
    struct Case {
        QString city, district, keyword, script;
    };
    const Case cases[] = {
        {"北京市", "朝阳区", "餐饮",
         R"($("#keywordTxt").val("北京市 朝阳区 餐饮 "); $("#searchButton").click(); app.updateStep("3");)"},
        {"北京市", "", "餐饮",
         R"($("#keywordTxt").val("北京市  餐饮 "); $("#searchButton").click(); app.updateStep("3");)"},
        // A quote in a value stays inside the string.
        {"北\"京", "", "餐'饮",
         R"($("#keywordTxt").val("北\"京  餐\'饮 "); $("#searchButton").click(); app.updateStep("3");)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(so360SearchScript(c.city, c.district, c.keyword), c.script) << c.city.toStdString();
}

// The result list decorates titles and addresses; the listing reaches intake without.
TEST_F(TOBJ360Test, ListingsLoseThePagesDecorations) {
    r.run.addRowToTable(QStringLiteral("某某餐厅 - 详情>>"), QStringLiteral("13912345678"),
                        QStringLiteral("地址：中山路"), "北京市", "餐饮 ", "", "", "");
    EXPECT_EQ(r.run.grid().cell(1, 2), QStringLiteral("某某餐厅"));
    EXPECT_EQ(r.run.grid().cell(1, 5), QStringLiteral("中山路"));
}

TEST_F(TOBJ360Test, EachStepRunsItsScripts) {
    const QString search = so360SearchScript("北京市", "朝阳区", "餐饮");
    struct Case {
        int step;
        QStringList scripts;
    };
    const Case cases[] = {
        {-2, {}}, {-1, {}}, {0, {search}}, {1, {search}}, {2, {}}, {3, {listingScript, pagingScript}},
        {9, {}},
    };
    for (const Case &c : cases) {
        r.page.scripts.clear();
        r.state().runStep = c.step;
        tick();
        EXPECT_EQ(r.page.scripts, c.scripts) << "step " << c.step;
        // The scripts move the step; the driver itself never does.
        EXPECT_EQ(r.state().runStep, c.step);
        EXPECT_TRUE(r.page.navigations.isEmpty());
    }
}

TEST_F(TOBJ360Test, SearchEndsOnFifthTickWithoutNewTitleAndNextOneIsTypedAtOnce) {
    r.state().runStep = 3;
    // Each listing is seen by one tick, then four more ticks see nothing new.
    for (const QString &title : {QStringLiteral("甲"), QStringLiteral("乙")}) {
        r.listingArrives(title);
        for (int i = 0; i < 5; ++i) {
            tick();
            ASSERT_FALSE(r.searchEnded()) << title.toStdString() << " tick " << i;
        }
    }
    r.page.scripts.clear();
    tick();
    ASSERT_TRUE(r.searchEnded());
    EXPECT_EQ(r.page.scripts, QStringList{so360SearchScript("上海市", "浦东新区", "酒店")});
}

} // namespace
