#include "FakeRunView.h"
#include "RunControllerFixture.h"
#include "WorkListReader.h"
#include "run/RunController.h"
#include "store/KeyUsage.h"

#include <gtest/gtest.h>

namespace {

using StartWarningsTest = RunControllerFixture;

const QString tencentKey = QStringLiteral("ABCDE-FGHIJ-KLMNO-PQRST-UVWXY-Z1234");

TEST_F(StartWarningsTest, ATypedCityTheDivisionListDoesNotKnowIsAskedAbout) {
    struct Case {
        int source;
        QString box;
        QString ticked;  // a city from the city dialog, with its province
        QString unknown; // empty: no question
    } cases[] = {
        {7, "酒店", "", "酒店"},      {3, "北京市\n餐饮\n酒店", "", "餐饮、酒店"},
        {3, "海淀区", "", ""},        {3, "广东省 广州市", "", ""},
        {6, "湖北武汉市", "", ""},    {5, "广州", "", ""},
        {3, "", "某某省 某某市", ""},
    };
    for (const Case &c : cases) {
        for (const bool goOn : {false, true}) {
            SCOPED_TRACE((c.box + c.ticked + (goOn ? " 继续" : " 取消")).toStdString());
            view.warnings.clear();
            view.continueAnswer = goOn;
            view.key = tencentKey;
            view.dialogCitiesWithProvince = c.ticked.isEmpty() ? QStringList() : QStringList{c.ticked};
            view.dialogCitiesNameOnly = view.dialogCitiesWithProvince;
            const QStringList queuedBefore = queuedEntries(path);
            start(c.source, c.box, "装修");
            if (c.unknown.isEmpty()) {
                EXPECT_TRUE(view.warnings.isEmpty()) << view.warnings.join('|').toStdString();
                EXPECT_TRUE(run.isRunning());
            } else {
                ASSERT_EQ(view.warnings.size(), 1);
                EXPECT_TRUE(view.warnings[0].startsWith(c.unknown + QStringLiteral(" 不是已知的城市或区县")))
                    << view.warnings[0].toStdString();
                EXPECT_EQ(run.isRunning(), goOn);
                if (!goOn) {
                    EXPECT_EQ(view.panels[0], "");
                    EXPECT_EQ(queuedEntries(path), queuedBefore) << "no work list of its own";
                }
            }
            if (run.isRunning())
                run.stopBtnClick();
            view.resumeAnswer = false;
        }
    }
}

TEST_F(StartWarningsTest, TheQuotaWarningLetsTheUserCancelTheStart) {
    // 195 of the key's 200 requests of today are used; 北京市 has sixteen districts.
    KeyUsageBook(path).record(5, tencentKey, 195, 0, false);
    view.key = tencentKey;
    view.continueAnswer = false;
    start(5, "北京市", "餐饮");
    ASSERT_EQ(view.warnings.size(), 1);
    EXPECT_TRUE(view.warnings[0].contains(QStringLiteral("可能不够用"))) << view.warnings[0].toStdString();
    EXPECT_FALSE(run.isRunning());
    EXPECT_EQ(view.caption, "开始采集");
    EXPECT_EQ(view.panels[0], "");
    EXPECT_TRUE(queuedEntries(path).isEmpty()) << "a cancelled start leaves nothing to take up";

    view.continueAnswer = true;
    start(5, "北京市", "餐饮");
    EXPECT_EQ(view.warnings.size(), 2);
    EXPECT_TRUE(view.questions.isEmpty()) << "the cancelled start is not offered as unfinished";
    EXPECT_TRUE(run.isRunning());
    EXPECT_FALSE(queuedEntries(path).isEmpty());
    run.stopBtnClick();
}

// The allowance the service stated today counts rather than our own count: a
// key it says has little left warns although we made few requests with it,
// and one it says has plenty does not although we made many.
TEST_F(StartWarningsTest, TheServicesStatedAllowanceDecidesTheQuotaWarning) {
    struct Case {
        int ourRequests;
        std::optional<KeyAllowance> stated;
        int left; // -1: no warning
    } cases[] = {
        {0, KeyAllowance{200, 190, 5}, 10},
        {195, std::nullopt, 5},
        {195, KeyAllowance{10000, 195, 5}, -1},
    };
    // The case that starts a run comes last: its stop leaves searches to take up.
    int number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ourRequests);
        const QString key = tencentKey + QString::number(++number);
        KeyUsageBook(path).record(5, key, KeyDayUse{c.ourRequests, 0, false, c.stated});
        view.warnings.clear();
        view.key = key;
        view.continueAnswer = false;
        start(5, "北京市", "餐饮"); // sixteen districts
        if (c.left < 0) {
            EXPECT_TRUE(view.warnings.isEmpty()) << view.warnings.join('|').toStdString();
            EXPECT_TRUE(run.isRunning());
            run.stopBtnClick();
            continue;
        }
        ASSERT_EQ(view.warnings.size(), 1);
        EXPECT_TRUE(view.warnings[0].contains(QStringLiteral("今日约剩 %1 次，可能不够用").arg(c.left)))
            << view.warnings[0].toStdString();
        EXPECT_EQ(view.warnings[0].contains(QStringLiteral("腾讯今日告知")), c.stated.has_value());
        EXPECT_FALSE(run.isRunning());
    }
}

TEST_F(StartWarningsTest, ASimulatedRunNeitherReadsNorCountsRealKeyUse) {
    KeyUsageBook(path).record(5, tencentKey, 195, 0, false);
    run.setSimulated(true);
    view.key = tencentKey;
    start(5, "北京市", "餐饮");
    EXPECT_TRUE(view.warnings.isEmpty()) << "the simulator's answers use none of the key's quota";
    ASSERT_TRUE(run.isRunning());
    run.recordKeyUse(tencentKey, {10, 1, false, std::nullopt});
    run.stopBtnClick();
    EXPECT_EQ(KeyUsageBook(path).today(5, tencentKey).requests, 195);
    EXPECT_EQ(KeyUsageBook(path).today(5, tencentKey).refusals, 0);
}

TEST_F(StartWarningsTest, AStopSaysStoppedAndItsSummaryCountsWhatTheBarCounts) {
    view.resumeAnswer = true;
    start(7, "北京市\n上海市\n广州市", "餐饮");
    run.commonCompletedQuery();
    run.stopBtnClick();
    ASSERT_TRUE(view.summary);
    EXPECT_EQ(view.panels[0], "已停止");
    EXPECT_EQ(view.summary->ending, "已停止");
    EXPECT_FALSE(view.summary->completed);
    EXPECT_EQ(view.summary->searchesDone, view.summary->searchTotal - view.summary->searchesLeft);
    EXPECT_TRUE(summaryText(*view.summary).startsWith(QStringLiteral("已停止。完成搜索 1/3")))
        << summaryText(*view.summary).toStdString();

    // Taken up, one more search done, stopped again: the whole list's count, this run's beside it.
    start(7, "天津市", "装修");
    ASSERT_TRUE(run.isRunning());
    EXPECT_EQ(view.lastProgress.searchIndex, 2);
    run.commonCompletedQuery();
    run.stopBtnClick();
    EXPECT_EQ(view.summary->searchesDone, 2);
    EXPECT_EQ(view.summary->searchesThisRun, 1);
    EXPECT_EQ(view.summary->searchesDone, view.summary->searchTotal - view.summary->searchesLeft);
    EXPECT_TRUE(summaryText(*view.summary).startsWith(QStringLiteral("已停止。完成搜索 2/3（本次 1）")))
        << summaryText(*view.summary).toStdString();

    start(7, "天津市", "装修");
    run.commonCompletedQuery();
    EXPECT_EQ(view.panels[0], "已完成");
    EXPECT_TRUE(view.summary->completed);
    EXPECT_EQ(view.summary->searchesDone, 3);
}

TEST(RunTotalsText, TheRateShowsOnceThereIsSomethingToMeasure) {
    struct Case {
        qint64 elapsedMs;
        qint64 accepted;
        QString rate; // empty: not shown
    } cases[] = {
        {0, 0, ""}, {500, 138, ""}, {5000, 0, ""}, {5000, 138, "1656"}, {20000, 0, "0"}, {60000, 45, "45"},
    };
    for (const Case &c : cases) {
        RunProgress p;
        p.elapsedMs = c.elapsedMs;
        p.accepted = c.accepted;
        const QString text = runTotalsText(p);
        SCOPED_TRACE(text.toStdString());
        if (c.rate.isEmpty())
            EXPECT_FALSE(text.contains(QStringLiteral("条/分")));
        else
            EXPECT_TRUE(text.contains(QStringLiteral(" · %1 条/分").arg(c.rate)));
    }
}

} // namespace
