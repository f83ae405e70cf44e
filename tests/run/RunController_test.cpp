#include "FakeRunView.h"
#include "RunControllerFixture.h"
#include "WorkListReader.h"
#include "collect/InputParsing.h"
#include "run/RunController.h"
#include "store/SQLiteWrapper.h"
#include "util/FileHelpers.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using RunControllerTest = RunControllerFixture;

TEST_F(RunControllerTest, StartRefusesWithoutCityOrKeyword) {
    start(3, "", "餐饮");
    EXPECT_EQ(view.messages, QStringList{"请选择城市或者输入城市"});
    EXPECT_EQ(view.panels[0], "");
    EXPECT_FALSE(view.stopEnabled);

    view.messages.clear();
    start(3, "北京市", " \n ");
    EXPECT_EQ(view.messages, QStringList{"请输入关键词"});
    EXPECT_FALSE(run.timer().isActive());
}

TEST_F(RunControllerTest, TencentWithoutKeyOpensSettingsInstead) {
    view.key = QStringLiteral(" 123456789 ");
    start(5, "北京", "餐饮");
    EXPECT_EQ(view.settingsShown, 1);
    EXPECT_FALSE(view.stopEnabled);
    view.key = QStringLiteral("1234567890");
    start(5, "北京", "餐饮");
    EXPECT_TRUE(view.stopEnabled);
}

TEST_F(RunControllerTest, TooManyLinesAreRefused) {
    QStringList lines;
    for (int i = 0; i < 101; ++i)
        lines.append(QStringLiteral("城%1").arg(i));
    // Ticked cities do not make up for typed ones the run would leave out.
    view.dialogCitiesWithProvince = {QStringLiteral("广东省 广州市")};
    start(3, lines.join('\n'), "餐饮");
    EXPECT_EQ(view.messages, QStringList{"输入太多城市，超过了100个"});
    EXPECT_FALSE(view.stopEnabled);
    EXPECT_EQ(queuedEntries(path), QStringList());

    view.messages.clear();
    view.dialogCitiesWithProvince.clear();
    start(3, "北京", lines.join('\n'));
    EXPECT_EQ(view.messages, QStringList{"输入太多关键词，超过了100个"});
    EXPECT_FALSE(view.stopEnabled);

    view.messages.clear();
    start(3, lines.mid(0, 100).join('\n') + "\n", "餐饮");
    EXPECT_TRUE(view.messages.isEmpty()) << "a final line break is no 101st line";
    EXPECT_TRUE(view.stopEnabled);
}

TEST_F(RunControllerTest, StartSetsUpTheRunAndQueuesCityMajorWork) {
    start(7, "北京市\n上海市", "餐饮\n装修");
    EXPECT_TRUE(view.stopEnabled);
    EXPECT_FALSE(view.startEnabled);
    EXPECT_EQ(view.caption, "正在采集");
    EXPECT_TRUE(run.timer().isActive());
    EXPECT_EQ(run.timer().interval(), 1000);
    EXPECT_EQ(run.state().dituType, 7);
    EXPECT_EQ(run.state().dataSourceLabel, "数据源G");
    EXPECT_EQ(run.state().runStep, -2);
    EXPECT_EQ(run.state().currentCity, "北京市");
    EXPECT_EQ(run.state().currentKeyword, "餐饮");
    EXPECT_EQ(view.panels[0], "正在采集：北京市 餐饮");
    EXPECT_TRUE(page.navigations.isEmpty()) << "Tianditu has no start page";
    EXPECT_EQ(queuedEntries(path), (QStringList{"北京市@@@@@@装修", "上海市@@@@@@餐饮", "上海市@@@@@@装修"}));
}

TEST_F(RunControllerTest, DistrictsFollowEachCityLevelSearch) {
    view.optCountyLevel = true;
    start(3, "北京市", "餐饮\n装修");
    const QStringList entries = queuedEntries(path);
    ASSERT_EQ(entries.size(), 16 + 1 + 16);
    EXPECT_EQ(entries[0], "北京市@@@东城区@@@餐饮") << "the first pair is current, its districts are queued";
    EXPECT_EQ(entries[16], "北京市@@@@@@装修");
    EXPECT_EQ(entries[17], "北京市@@@东城区@@@装修");
    EXPECT_EQ(run.timer().interval(), 1000);
    EXPECT_EQ(page.navigations.size(), 1);
}

TEST_F(RunControllerTest, MissingDivisionListIsReportedAndCitiesAreStillSearched) {
    run.setDivisionFile(filePath(QStringLiteral("gone.txt")));
    start(3, "北京市\n上海市", "餐饮");
    EXPECT_EQ(view.messages.size(), 1);
    EXPECT_TRUE(view.stopEnabled);
    EXPECT_EQ(queuedEntries(path), QStringList{"上海市@@@@@@餐饮"});
}

TEST_F(RunControllerTest, AdvanceWalksTheListAndStopsWhenItIsEmpty) {
    start(7, "北京市\n上海市", "餐饮");
    QVector<QStringList> finished;
    QObject::connect(
        &run, &RunController::searchFinished,
        [&](int i, int n, const QString &c, const QString &d, const QString &k, qint64 count) {
            finished.append({QString::number(i), QString::number(n), c, d, k, QString::number(count)});
        });
    int stops = 0;
    QObject::connect(&run, &RunController::runStopped, [&] { ++stops; });

    run.addRowToTable("店", "", "路", "北京市", "餐饮 ", "", "", "");
    run.commonCompletedQuery();
    EXPECT_EQ(run.state().currentCity, "上海市");
    EXPECT_EQ(run.state().currentDistrict, "");
    EXPECT_EQ(run.state().runStep, 1);
    EXPECT_EQ(view.panels[0], "正在采集：上海市 餐饮");

    run.commonCompletedQuery();
    EXPECT_EQ(run.state().runStep, 999);
    EXPECT_FALSE(view.stopEnabled);
    EXPECT_TRUE(view.startEnabled);
    EXPECT_EQ(view.caption, "开始采集");
    EXPECT_EQ(view.panels[0], "已完成");
    EXPECT_FALSE(run.timer().isActive());
    EXPECT_EQ(page.navigations.value(0), "about:blank");
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(finished, (QVector<QStringList>{{"1", "2", "北京市", "", "餐饮", "1"},
                                              {"2", "2", "上海市", "", "餐饮", "0"}}));
}

TEST_F(RunControllerTest, MapbarAdvanceWaitsForTheNavigation) {
    start(6, "北京市\n上海市", "餐饮");
    // Past the districts of 北京市 to the city-level entry of 上海市.
    while (run.state().currentCity != "上海市" && view.stopEnabled)
        run.commonCompletedQuery();
    EXPECT_EQ(run.state().runStep, -2);
}

TEST_F(RunControllerTest, WatchdogCountsTicksWithoutNewTitles) {
    start(7, "北京市\n上海市\n广州市", "餐饮");
    RunState &s = run.state();
    s.runStep = 3;
    s.lastTitle = "x";
    EXPECT_FALSE(run.commonDetectDead(5)) << "a new title resets the count";
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(run.commonDetectDead(5)) << i;
    EXPECT_TRUE(run.commonDetectDead(5));
    EXPECT_EQ(s.currentCity, "上海市") << "firing ends the search";
    EXPECT_EQ(s.sameContentCount, 0);

    s.runStep = -2;
    s.lastTitle = "changing";
    for (int i = 0; i < 11; ++i) {
        s.lastTitle += "!";
        EXPECT_FALSE(run.commonDetectDead(5)) << i;
    }
    EXPECT_TRUE(run.commonDetectDead(5)) << "twelve idle ticks fire whatever the titles";
    EXPECT_EQ(s.currentCity, "广州市");
}

TEST_F(RunControllerTest, SogouStallIsReportedButTheSearchStays) {
    start(4, "北京市", "餐饮");
    run.state().runStep = 5;
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(run.commonDetectDead(5)) << i;
    EXPECT_TRUE(run.commonDetectDead(5));
    EXPECT_EQ(run.state().currentCity, "北京市");
    EXPECT_TRUE(view.stopEnabled);
}

TEST_F(RunControllerTest, StopResetsButtonsAndIgnoresFurtherTicks) {
    start(7, "北京市", "餐饮");
    run.state().sameContentCount = 7;
    run.stopBtnClick();
    EXPECT_EQ(run.state().sameContentCount, 0);
    EXPECT_EQ(view.panels[0], "已停止") << "a stop leaves searches undone: not finished";
    EXPECT_EQ(view.panels[1], "");
    EXPECT_FALSE(run.state().runActive);
    EXPECT_EQ(queuedEntries(path), QStringList{"北京市@@@@@@餐饮"})
        << "the stopped search waits to be done again";
    run.clearBtnClick();
    EXPECT_EQ(view.counter, "0");
}

TEST_F(RunControllerTest, ClearIsIgnoredDuringARun) {
    start(7, "北京市\n上海市", "餐饮");
    run.addRowToTable("店", "", "路", "北京市", "餐饮 ", "", "", "");
    run.clearBtnClick();
    EXPECT_EQ(view.counter, "1");
    run.stopBtnClick();
    run.clearBtnClick();
    EXPECT_EQ(view.counter, "0");
    TSQLiteDatabase db(path);
    EXPECT_EQ(db.getTable("SELECT count(*) AS n FROM ditudata").fieldAsInteger("n"), 0);
}

TEST_F(RunControllerTest, CityBoxParsingFollowsTheSource) {
    struct Case {
        int source;
        QString box;
        QStringList cities;
    };
    const Case cases[] = {
        {3, "北京, 上海，广州", {"北京", "上海", "广州"}},
        {5, "北 京", {"北京"}},
        {1, " 北 京 ", {"北京"}},
        {6, "湖北武汉市", {"武汉市"}},
        {6, "湖北省 武汉市", {"武汉市"}},
        {6, "广州", {"广州"}},
        {6, "内蒙古包头市", {""}},
        {3, "\r\n北京\r\n\r\n", {"北京"}},
    };
    for (const Case &c : cases) {
        view.source = c.source;
        view.cityText = c.box;
        EXPECT_EQ(initInputCity(view.input()), c.cities) << c.box.toStdString();
    }
    view.source = 5;
    view.dialogCitiesNameOnly = {"深圳市"};
    view.dialogCitiesWithProvince = {"广东省 深圳市"};
    view.cityText = "北京";
    EXPECT_EQ(initInputCity(view.input()), (QStringList{"深圳市", "北京"}));
    view.source = 7;
    EXPECT_EQ(initInputCity(view.input()), (QStringList{"广东省 深圳市", "北京"}));
}

TEST_F(RunControllerTest, EmptyCityFromMapbarShortNameEndsTheRunAtItsTurn) {
    start(6, "北京市\n内蒙古包头市", "餐饮");
    QStringList entries = queuedEntries(path);
    ASSERT_FALSE(entries.isEmpty());
    EXPECT_EQ(entries.last(), "@@@@@@餐饮");
    while (view.stopEnabled)
        run.commonCompletedQuery();
    EXPECT_EQ(run.state().runStep, 999);
}

TEST_F(RunControllerTest, ExcludeWordsAreReadAtStart) {
    view.exclude = QStringLiteral(" 店 超市,\"连 锁\" ");
    start(7, "北京市", "餐饮");
    EXPECT_EQ(run.state().excludeList, (QStringList{"店", "超市", "连 锁"}));
}

TEST(CityShortName, FollowsTheLengthRule) {
    const std::pair<const char *, const char *> cases[] = {
        {"广东省 广州市", "广州市"},
        {"广东广州", "广州"},
        {"湖北武汉市", "武汉市"},
        {"北京", "北京"},
        {"北京市", "北京市"},
        {"内蒙古包头市", ""},
        {"京", ""},
        {" 上海 ", "上海"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(cityShortName(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

} // namespace
