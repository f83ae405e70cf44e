#include "../TOBJDriverRun.h"
#include "sources/sogou/TOBJSogou.h"
#include "sources/sogou/TOBJSogouScripts.h"

#include <gtest/gtest.h>

namespace {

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

    TOBJDriverRun<TOBJSogou> r;
    TOBJSogou &driver = r.driver;
    const QString cityStart = sogouCityScript("北京市");
    const QString query = sogouQueryScript("北京市", "朝阳区", "餐饮");
    const QString read = sogouReadScript();
    const QString recovery = sogouRecoveryScript();
    const QStringList starting{sogouTakeLibraryScript(), sogouLibraryCheckScript(), cityStart};
};

TEST(TOBJSogouScripts, CityAndQueryTexts) {
    EXPECT_EQ(sogouCityScript("北京市"),
              R"($j("#query").val("北京市"); $j("#map_submit").click();app.updateStep("21");)");
    struct Case {
        QString district, typed, typedWithCity;
    };
    const Case cases[] = {
        {"海淀区", R"($j("#query").val("海淀区 餐饮 ");)", R"($j("#query").val("北京市 海淀区 餐饮 ");)"},
        {"", R"($j("#query").val(" 餐饮 ");)", R"($j("#query").val("北京市  餐饮 ");)"},
        {R"(海"淀\)", R"($j("#query").val("海\"淀\\ 餐饮 ");)",
         R"($j("#query").val("北京市 海\"淀\\ 餐饮 ");)"},
    };
    for (const Case &c : cases) {
        const QString script = sogouQueryScript("北京市", c.district, "餐饮");
        EXPECT_TRUE(script.contains(c.typed)) << script.toStdString();
        EXPECT_TRUE(script.contains(c.typedWithCity)) << script.toStdString();
        // Only the search in the city shown is marked as asked and read.
        const qsizetype typed = script.indexOf(c.typed);
        EXPECT_LT(typed, script.indexOf(QStringLiteral("quorvantAsked")));
        EXPECT_LT(script.indexOf(QStringLiteral("quorvantAsked")),
                  script.indexOf(QStringLiteral("app.updateStep(\"3\")")));
    }
}

TEST_F(TOBJSogouTest, CourseOfASearch) {
    for (int step : {-1, 0, 1}) {
        pageSets(step);
        EXPECT_EQ(tick(), starting) << "step " << step;
    }
    pageSets(21);
    EXPECT_EQ(tick(), QStringList{query});
    // Two result pages: read once answered, then the page turn is counted.
    for (int page = 0; page < 2; ++page) {
        pageSets(3);
        EXPECT_EQ(tick(), QStringList{read});
        r.listingArrives(QStringLiteral("第%1页").arg(page));
        pageSets(4);
        EXPECT_TRUE(tick().isEmpty());
        EXPECT_EQ(r.state().runStep, 3);
    }
    pageSets(9);
    EXPECT_TRUE(tick().isEmpty());
    EXPECT_TRUE(r.searchEnded());
    EXPECT_EQ(r.state().runStep, 1);
}

// jqlite is put into a page without jQuery once; a page that still has no $j
// after it has a library that does not load, and the run stops saying so
// instead of going round for ever.
TEST_F(TOBJSogouTest, AMissingLibraryIsInjectedOnceAndABrokenOneStopsTheRun) {
    EXPECT_EQ(tick(), starting);
    pageSets(20);
    EXPECT_EQ(tick(), QStringList{r.page.library});
    EXPECT_EQ(r.state().runStep, 1);
    EXPECT_EQ(tick(), starting);
    pageSets(20);
    EXPECT_TRUE(tick().isEmpty());
    EXPECT_FALSE(r.run.isRunning());
    ASSERT_TRUE(r.run.lastRefusal().has_value());
    EXPECT_TRUE(r.run.lastRefusal()->reason.startsWith(QStringLiteral("脚本库 jqlite 无法加载")));
}

// A search the page leaves unanswered is sent again at most three times; after
// that the driver waits, and the search never ends as one without results.
TEST_F(TOBJSogouTest, AnUnansweredSearchIsSentAgainThreeTimesAndNeverEndsByItself) {
    pageSets(3);
    int recoveries = 0;
    for (int i = 0; i < 200; ++i) {
        const QStringList scripts = tick();
        if (scripts == QStringList{recovery}) {
            ++recoveries;
            pageSets(5); // the page had not answered: sent again
        }
    }
    EXPECT_EQ(recoveries, TOBJSogou::maxRecoveries);
    EXPECT_FALSE(r.searchEnded());
    EXPECT_EQ(r.state().runStep, 3);
}

TEST_F(TOBJSogouTest, AListingBetweenRecoveriesStartsTheCountAgain) {
    pageSets(3);
    int recoveries = 0;
    for (int i = 0; i < 200; ++i) {
        if (tick() == QStringList{recovery}) {
            ++recoveries;
            pageSets(5);
            tick();
            r.listingArrives(QStringLiteral("店%1").arg(recoveries));
        }
    }
    EXPECT_GT(recoveries, TOBJSogou::maxRecoveries);
    EXPECT_FALSE(r.searchEnded());
}

} // namespace
