#include "../TOBJDriverRun.h"
#include "sources/sogou/TOBJSogou.h"
#include "sources/sogou/TOBJSogouScripts.h"

#include <gtest/gtest.h>

namespace {

const QString takeLibrary = QStringLiteral(R"(if(!$j){var $j=$.noConflict();})");
const QString libraryCheck = QStringLiteral(R"(if(!$j){app.updateStep("20");};)");
const QString recovery = QStringLiteral(
    R"(  var sstr=$j("#searchResult").text(); if(sstr && sstr.indexOf("正在加载数据")>=0){$j("#map_submit").click();app.updateStep("5");}else{app.updateStep("9");} )");
// Waits while the result area still says "正在加载数据".
const QString listing = QStringLiteral(
    R"(if($j("#searchResult").text().indexOf("正在加载数据")<0){if($j("#searchResult div.morebtn").length>0){$j("#searchResult div.morebtn").click();}else {$j("#searchResult div.rstOne").each( function(){ var t=$j(this).find("div[class='title']")[0];var a=$j(this).find(".address.apfloat.apright")[0];var p=$j(this).find(".phone.apfloat.apright")[0];var title="";var addr="";var phone="";if(t){title=t.firstChild.innerText;}if(p){phone=p.innerText};if(a){addr=a.innerText}; app.setDataRow(title,phone,addr,"","","");}); app.updateStep("4");  }})");
const QString paging = QStringLiteral(
    R"(if($j("#nextpage").length>0){   $j("#nextpage").click();app.updateStep("3");   }else if($j("#prepage").length>0){app.updateStep("9");})");

class TOBJSogouTest : public ::testing::Test {
protected:
    // One tick; returns the scripts it ran.
    QStringList tick() {
        r.page.scripts.clear();
        driver.processDituSogou();
        return r.page.scripts;
    }
    // What the page does with app.updateStep between ticks.
    void pageSets(int step) { r.state().runStep = step; }
    // Ticks without a new title until the watchdog reports a stall.
    int ticksUntilRecovery() {
        for (int i = 1; i <= 20; ++i) {
            if (tick() == QStringList{recovery})
                return i;
        }
        return -1;
    }

    TOBJDriverRun<TOBJSogou> r;
    TOBJSogou &driver = r.driver;
    QString cityStart = sogouCityScript("北京市");
    QString query = sogouQueryScript("北京市", "朝阳区", "餐饮");
};

TEST(TOBJSogouScripts, CityAndQueryTexts) {
    EXPECT_EQ(sogouCityScript("北京市"),
              R"($j("#query").val("北京市"); $j("#map_submit").click();app.updateStep("21");)");
    struct Case {
        QString district, script;
    };
    const Case cases[] = {
        {"海淀区",
         R"(var city=$j("#cityBox").text(); if("北京市".lastIndexOf(city)>=0){ $j("#query").val("海淀区 餐饮 "); $j("#map_submit").click(); app.updateStep("3");    }else{  $j("#query").val("北京市 海淀区 餐饮 "); $j("#map_submit").click();  };)"},
        {"",
         R"(var city=$j("#cityBox").text(); if("北京市".lastIndexOf(city)>=0){ $j("#query").val(" 餐饮 "); $j("#map_submit").click(); app.updateStep("3");    }else{  $j("#query").val("北京市  餐饮 "); $j("#map_submit").click();  };)"},
        {R"(海"淀\)",
         R"(var city=$j("#cityBox").text(); if("北京市".lastIndexOf(city)>=0){ $j("#query").val("海\"淀\\ 餐饮 "); $j("#map_submit").click(); app.updateStep("3");    }else{  $j("#query").val("北京市 海\"淀\\ 餐饮 "); $j("#map_submit").click();  };)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sogouQueryScript("北京市", c.district, "餐饮"), c.script) << c.district.toStdString();
}

TEST_F(TOBJSogouTest, CourseOfASearchWithThePagesOwnJquery) {
    // Search start, the city switch and its check.
    for (int step : {-1, 0, 1}) {
        pageSets(step);
        EXPECT_EQ(tick(), (QStringList{takeLibrary, libraryCheck, cityStart})) << "step " << step;
    }
    pageSets(21);
    EXPECT_EQ(tick(), QStringList{query});
    // The page has not switched city yet: the step stays 21 and the check is repeated.
    EXPECT_EQ(tick(), QStringList{query});
    // Two result pages.
    for (int page = 0; page < 2; ++page) {
        pageSets(3);
        EXPECT_EQ(tick(), QStringList{listing});
        pageSets(4);
        EXPECT_EQ(tick(), QStringList{paging});
        r.listingArrives(QStringLiteral("第%1页").arg(page));
    }
    pageSets(9);
    r.driver.sogouRetryCount() = 2;
    EXPECT_TRUE(tick().isEmpty());
    EXPECT_TRUE(r.searchEnded());
    EXPECT_EQ(r.state().runStep, 1);
    EXPECT_EQ(r.driver.sogouRetryCount(), 0);
}

TEST_F(TOBJSogouTest, MissingLibraryIsInjectedAndTheSearchStartsAgain) {
    EXPECT_EQ(tick(), (QStringList{takeLibrary, libraryCheck, cityStart}));
    pageSets(20);
    EXPECT_EQ(tick(), QStringList{r.page.library});
    EXPECT_EQ(r.state().runStep, 1);
    EXPECT_EQ(tick(), (QStringList{takeLibrary, libraryCheck, cityStart}));
}

TEST_F(TOBJSogouTest, ThreeRecoveriesWithoutListingEndTheSearch) {
    pageSets(3);
    r.listingArrives("甲");
    for (int recoveryNumber = 1; recoveryNumber <= 3; ++recoveryNumber) {
        ASSERT_GT(ticksUntilRecovery(), 0) << "recovery " << recoveryNumber;
        // The result area still said "正在加载数据": the page resubmitted.
        pageSets(5);
        const QStringList scripts = tick();
        if (recoveryNumber < 3) {
            // The page is looked at again in the same tick.
            EXPECT_EQ(scripts, QStringList{listing});
            EXPECT_EQ(r.state().runStep, 3);
            EXPECT_EQ(r.driver.sogouRetryCount(), recoveryNumber);
            EXPECT_FALSE(r.searchEnded());
        } else {
            EXPECT_TRUE(scripts.isEmpty());
            EXPECT_TRUE(r.searchEnded());
            EXPECT_EQ(r.driver.sogouRetryCount(), 0);
        }
    }
}

// The page lost $j (it reloaded by itself): every script throws, so no step
// ever answers the recovery. After the recovery limit the search ends anyway.
TEST_F(TOBJSogouTest, RecoveriesThatNeverAnswerStillEndTheSearch) {
    pageSets(3);
    r.listingArrives("甲");
    int recoveries = 0;
    for (int i = 0; i < 60 && !r.searchEnded(); ++i) {
        if (tick() == QStringList{recovery})
            ++recoveries;
    }
    EXPECT_TRUE(r.searchEnded());
    EXPECT_EQ(recoveries, TOBJSogou::maxRecoveries);
    EXPECT_EQ(r.driver.sogouRetryCount(), 0);
}

TEST_F(TOBJSogouTest, ListingBetweenRecoveriesStartsTheCountAgain) {
    pageSets(3);
    for (const QString &title : {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}) {
        ASSERT_GT(ticksUntilRecovery(), 0);
        pageSets(5);
        tick();
        r.listingArrives(title);
    }
    EXPECT_FALSE(r.searchEnded());
    EXPECT_EQ(r.state().runStep, 3);
}

TEST_F(TOBJSogouTest, StallWhilePageIsIdleFinishesTheSearch) {
    pageSets(4);
    const int ticks = ticksUntilRecovery();
    // Limit 5: the sixth tick without a new title reports the stall.
    EXPECT_EQ(ticks, 6);
    // The result area did not say "正在加载数据".
    pageSets(9);
    tick();
    EXPECT_TRUE(r.searchEnded());
}

} // namespace
