#include "QtPrinters.h"
#include "RunHarness.h"
#include "browser/AppMessageHandler.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class AppMessageHandlerTest : public ::testing::Test, protected RunHarness {
protected:
    void SetUp() override {
        state().currentCity = QStringLiteral("广州市");
        state().currentKeyword = QStringLiteral("餐饮");
    }
    QString gridCell(int row, int column) { return run.grid().cell(row, column); }

    AppMessageHandler handler{run};
};

struct StepCase {
    int before;
    const char *name;
    const char *argument;
    int after;
    bool handled;
};

TEST_F(AppMessageHandlerTest, StepMessages) {
    const StepCase cases[] = {
        {1, "updateStep", "3", 3, true},
        {-2, "updateStep", "3", -2, true}, // the page of a pending navigation is not loaded yet
        {15, "updateStep", "-1", -1, true},
        {4, "updateStep", "x3", 4, true},    // no decimal number: ignored
        {1, "setListId", "a@@@b", 1, false}, // no script of ours sends it
        {7, "UpdateStep", "3", 7, false},    // names are case-sensitive
        {7, "reload", "3", 7, false},
    };
    for (const StepCase &c : cases) {
        state().runStep = c.before;
        const bool handled = handler.handle(QString::fromUtf8(c.name), {QString::fromUtf8(c.argument)});
        EXPECT_EQ(state().runStep, c.after) << c.name << " " << c.argument << " from " << c.before;
        EXPECT_EQ(handled, c.handled) << c.name << " " << c.argument;
    }
}

// Places of another city that a page left out are counted as filtered, with
// their reason; what a page could not have sent is ignored.
TEST_F(AppMessageHandlerTest, PlacesOfAnotherCityAreCountedNotKept) {
    state().runActive = true;
    const std::pair<const char *, qint64> cases[] = {{"3", 3},  {"2", 5}, {"0", 5},
                                                     {"-4", 5}, {"x", 5}, {"5000", 5}};
    for (const auto &[count, total] : cases) {
        handler.handle(QStringLiteral("leftOutOfCity"), {QString::fromUtf8(count)});
        EXPECT_EQ(run.intake().filteredTotal(FilterReason::OtherCity), total) << count;
        EXPECT_EQ(run.intake().filteredTotal(), total) << count;
        EXPECT_EQ(run.intake().offeredTotal(), total) << count;
    }
    EXPECT_EQ(run.intake().acceptedTotal(), 0);
}

TEST_F(AppMessageHandlerTest, PageEndWithoutNextPageLinkBringsTheWatchdogCloser) {
    const std::pair<const char *, int> cases[] = {
        {"上一页", 13},
        {"上一页 下一页", 3},
        {"", 3},
        {"1 2 3", 13},
    };
    for (const auto &[text, expected] : cases) {
        state().sameContentCount = 3;
        const bool handled = handler.handle(QStringLiteral("checkPageEnd"), {QString::fromUtf8(text)});
        EXPECT_EQ(state().sameContentCount, expected) << text;
        EXPECT_EQ(handled, *text != '\0') << text;
    }
}

TEST_F(AppMessageHandlerTest, SearchAreasAreJoinedInArrivalOrder) {
    EXPECT_TRUE(
        handler.handle(QStringLiteral("setSearchArea"), {"广州市", "NA", "天河区", "113.36", "23.12"}));
    EXPECT_TRUE(handler.handle(QStringLiteral("setSearchArea"), {"广州市", "", "越秀区", "", ""}));
    EXPECT_EQ(state().searchAreaList, QStringList({"广州市@NA@天河区@113.36@23.12", "广州市@@越秀区@@"}));
}

TEST_F(AppMessageHandlerTest, DataRowGoesToIntakeWithTheCurrentCityAndKeyword) {
    state().dataSourceLabel = QStringLiteral("数据源B");
    state().runActive = true;
    EXPECT_FALSE(handler.handle(QStringLiteral("setDataRow"),
                                {"甲", "13800138000", "乙路1号", "http://127.0.0.1/p/1", "113.1", "23.2"}));
    EXPECT_FALSE(handler.handle(QStringLiteral("setDataRow"), {"丙", "", "丁路2号", "", "", ""}));

    EXPECT_EQ(view.counter, "2");
    EXPECT_EQ(gridCell(1, 2), "甲");
    EXPECT_EQ(gridCell(1, 3), "13800138000");
    EXPECT_EQ(gridCell(1, 5), "乙路1号");
    EXPECT_EQ(gridCell(1, 6), "广州市");
    EXPECT_EQ(gridCell(1, 7), "餐饮 ");
    EXPECT_EQ(gridCell(1, 9), "113.1,23.2");
    EXPECT_EQ(gridCell(1, 10), "http://127.0.0.1/p/1");
    EXPECT_EQ(gridCell(2, 2), "丙");
    EXPECT_EQ(gridCell(2, 3), "");
    EXPECT_EQ(gridCell(2, 5), "丁路2号");
    EXPECT_EQ(gridCell(2, 9), "");
    EXPECT_EQ(gridCell(2, 10), "");
}

// Rows a page script posts after stop are not taken in.
TEST_F(AppMessageHandlerTest, DataRowAfterStopIsDropped) {
    state().dataSourceLabel = QStringLiteral("数据源F");
    state().runActive = false;
    EXPECT_FALSE(handler.handle(QStringLiteral("setDataRow"), {"甲", "13800138000", "乙路1号", "", "", ""}));
    EXPECT_EQ(view.counter, "0");
    EXPECT_EQ(gridCell(1, 2), "");
}

TEST_F(AppMessageHandlerTest, TooFewArgumentsChangeNothing) {
    state().runStep = 4;
    state().sameContentCount = 0;
    EXPECT_FALSE(handler.handle(QStringLiteral("updateStep"), {}));
    EXPECT_FALSE(handler.handle(QStringLiteral("setDataRow"), {"甲", "13800138000", "乙路1号"}));
    EXPECT_FALSE(handler.handle(QStringLiteral("setSearchArea"), {"广州市", "NA", "天河区", "113.36"}));
    EXPECT_FALSE(handler.handle(QStringLiteral("checkPageEnd"), {}));
    EXPECT_EQ(state().runStep, 4);
    EXPECT_EQ(state().sameContentCount, 0);
    EXPECT_TRUE(state().searchAreaList.isEmpty());
    EXPECT_EQ(view.counter, "0");
}

TEST(AppFunctions, ArgumentCounts) {
    const std::pair<const char *, int> cases[] = {
        {"updateStep", 1},    {"setDataRow", 6}, {"checkPageEnd", 1},   {"setSearchArea", 5},
        {"reportRefusal", 2}, {"setListId", -1}, {"setsearcharea", -1}, {"", -1},
    };
    for (const auto &[name, count] : cases)
        EXPECT_EQ(AppMessageHandler::argumentCount(QString::fromUtf8(name)), count) << name;
}

} // namespace
