#include "RunHarness.h"
#include "collect/CapturedRequestList.h"
#include "sources/baidu/BaiduScripts.h"
#include "sources/baidu/TOBJBaidu.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The driver with its workers replaced by a record of what they were started for.
class RecordingBaidu : public TOBJBaidu {
public:
    using TOBJBaidu::TOBJBaidu;
    QStringList started;

protected:
    void startWorker(const QString &url) override { started.append(url); }
};

const QString firstPage = QStringLiteral(
    "https://map.baidu.com/"
    "?newmap=1&reqflag=pcmap&biz=1&from=webmap&da_par=direct&qt=s&wd=餐饮&searchBox=1&nn=0&t=1");
const QString secondPage =
    QStringLiteral("https://map.baidu.com/"
                   "?newmap=1&reqflag=pcmap&biz=1&from=webmap&da_par=direct&qt=s&wd=餐饮&pn=1&nn=10&t=2");
const QString otherRequest = QStringLiteral(
    "https://map.baidu.com/?newmap=1&reqflag=pcmap&biz=1&from=webmap&da_par=direct&qt=con&c=257");

class BaiduTest : public ::testing::Test, protected RunHarness {
protected:
    void SetUp() override {
        page.library = QStringLiteral("/*jqlite*/");
        // No division list: 广州市 is the run's one search.
        run.setDivisionFile(filePath(QStringLiteral("missing.txt")));
        view.source = 3;
        view.cityText = QStringLiteral("广州市");
        view.keywordText = QStringLiteral("餐饮");
        view.optCountyLevel = false;
        run.caijiClick(view.input());
        ASSERT_TRUE(view.stopEnabled);
        page.scripts.clear();
    }

    void tickAt(int step) {
        run.state().runStep = step;
        driver.processDituBaidu();
    }

    RecordingBaidu &driver = useDriver<RecordingBaidu>(captured);
};

TEST_F(BaiduTest, ReadyStepTypesTheSearchEveryTick) {
    const QStringList expected{baiduAliasScript(), baiduLibraryCheckScript(),
                               baiduSearchScript(QStringLiteral("广州市  餐饮 "))};
    tickAt(1);
    EXPECT_EQ(page.scripts, expected);
    page.scripts.clear();
    tickAt(0);
    EXPECT_EQ(page.scripts, expected);
    EXPECT_EQ(run.state().runStep, 0);
}

TEST(BaiduScripts, TextsAndEscaping) {
    EXPECT_EQ(baiduAliasScript(), "if(!$j){var $j=$.noConflict();};");
    EXPECT_EQ(baiduSearchScript("广州市 天河区 餐饮 "),
              "$j(\"#sole-input\").val(\"广州市 天河区 餐饮 \");$j(\"#search-button\").click();"
              "app.updateStep(\"15\");");
    // A quote no longer ends the string; the text is otherwise kept.
    EXPECT_EQ(baiduSearchScript("5\"店 "),
              "$j(\"#sole-input\").val(\"5\\\"店 \");$j(\"#search-button\").click();"
              "app.updateStep(\"15\");");
}

TEST_F(BaiduTest, MissingLibraryIsInjectedAndTheSearchTypedAgain) {
    tickAt(20);
    EXPECT_EQ(page.scripts, QStringList{"/*jqlite*/"});
    EXPECT_EQ(run.state().runStep, 1);
}

TEST_F(BaiduTest, NextPageIsClickedOnceBeforeTheFirstCapture) {
    tickAt(15);
    EXPECT_EQ(page.scripts, QStringList{baiduNextPageScript()});
    EXPECT_EQ(run.state().runStep, 16);
    page.scripts.clear();
    driver.processDituBaidu();
    driver.processDituBaidu();
    EXPECT_TRUE(page.scripts.isEmpty());
    EXPECT_EQ(run.state().runStep, 16);

    // Once the list exists, an empty list means another click on every tick.
    captured.offer(otherRequest);
    captured.takeAll();
    driver.processDituBaidu();
    driver.processDituBaidu();
    EXPECT_EQ(page.scripts, QStringList(2, baiduNextPageScript()));
    EXPECT_EQ(run.state().runStep, 16);
}

TEST_F(BaiduTest, ACapturedRequestStartsItsWorker) {
    struct Case {
        const char *name;
        int step;
        QString captured;
        QStringList started;
        int stepAfter;
        bool taken;
    };
    const Case cases[] = {
        {"first page, fetched once", 15, firstPage, {firstPage}, 15, true},
        {"second page, paged through", 16, secondPage, {secondPage}, 17, true},
        {"any other search request is dropped", 16, otherRequest, {}, 16, true},
        {"paging already running", 17, secondPage, {}, 17, false},
        {"search not sent yet", 1, secondPage, {}, 1, false},
        {"library missing", 20, secondPage, {}, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        captured.clear();
        ASSERT_TRUE(captured.offer(c.captured));
        driver.started.clear();
        page.scripts.clear();
        run.state().sameContentCount = 5;
        tickAt(c.step);
        EXPECT_EQ(driver.started, c.started);
        EXPECT_EQ(run.state().runStep, c.stepAfter);
        EXPECT_EQ(captured.isEmpty(), c.taken);
        if (c.taken) {
            // The watchdog counts afresh, and nothing else happens in the tick.
            EXPECT_EQ(run.state().sameContentCount, 0);
            EXPECT_TRUE(page.scripts.isEmpty());
        }
    }
}

TEST_F(BaiduTest, CourseOfOnePair) {
    tickAt(1);
    run.state().runStep = 15; // the page has sent the search
    driver.processDituBaidu();
    EXPECT_EQ(run.state().runStep, 16);
    captured.offer(firstPage);
    driver.processDituBaidu();
    EXPECT_EQ(driver.started, QStringList{firstPage});
    // Nothing captured since: click again.
    page.scripts.clear();
    driver.processDituBaidu();
    EXPECT_EQ(page.scripts, QStringList{baiduNextPageScript()});
    captured.offer(secondPage);
    driver.processDituBaidu();
    EXPECT_EQ(driver.started, (QStringList{firstPage, secondPage}));
    EXPECT_EQ(run.state().runStep, 17);
    // From now on only the watchdog acts; it ends the pair after 11 still ticks.
    page.scripts.clear();
    for (int i = 0; i < 11 && view.stopEnabled; ++i)
        driver.processDituBaidu();
    EXPECT_TRUE(page.scripts.isEmpty());
    EXPECT_EQ(run.state().runStep, 999);
    EXPECT_EQ(view.panels[0], "已完成");
}

} // namespace
