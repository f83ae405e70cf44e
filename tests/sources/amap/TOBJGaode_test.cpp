#include "RunHarness.h"
#include "sources/ServiceEndpoints.h"
#include "sources/SourceProfile.h"
#include "sources/amap/AmapScripts.h"
#include "sources/amap/AmapSettings.h"
#include "sources/amap/TOBJGaode.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A run on source 1 over two cities, driven tick by tick with a clock the test sets.
class GaodeTest : public ::testing::Test, protected RunHarness {
protected:
    void SetUp() override {
        ServiceEndpoints::instance().clearOverrides();
        AmapSettings::setOverride(QStringLiteral("test-key"), QString());
        view.source = 1;
        view.cityText = QStringLiteral("广州市\n深圳市");
        view.keywordText = QStringLiteral("餐饮");
        run.caijiClick(view.input());
        ASSERT_TRUE(view.stopEnabled);
        // The page has loaded.
        run.state().runStep = 1;
        driver.search().amapPageLoadTick = now;
        page.scripts.clear();
        page.navigations.clear();
    }
    void TearDown() override { AmapSettings::setOverride(QString(), QString()); }

    void tick() { driver.ProcessGaoDeDitu(); }

    quint32 now = 5000;
    TOBJGaode &driver = useDriver<TOBJGaode>([this] { return now; });
};

const QString web = QStringLiteral("https://www.amap.com");

// The scripts as written out, with the report of a refused search before the
// branch that takes any other answer as the end.
TEST(AmapScripts, CitySearchIsTheFixedScript) {
    EXPECT_EQ(
        amapCitySearchScript(3, "广州市", "餐饮", web),
        QStringLiteral(
            "AMap.service([\"AMap.PlaceSearch\"], function() {var placeSearch = new AMap.PlaceSearch({ "
            "pageSize: "
            "50,pageIndex: 3,extensions:\"all\",citylimit:true,city:'广州市'});placeSearch.search('餐饮', "
            "function(status, "
            "result) { if(result.info==\"OK\" && result.poiList.count>0&& "
            "result.poiList.count<800){if(result.poiList.pois.length==0){if(100<result.poiList.count){"
            "app.updateStep(\"21\");}else{app.updateStep(\"20\");}}var "
            "others=0;for(var "
            "i=0; "
            "i<result.poiList.pois.length; i++){var poi=result.poiList.pois[i];"
            "if(!poi.cityname||poi.cityname.indexOf('广州市')==0||'广州市'.indexOf(poi.cityname)==0){var "
            "addr=poi.adname+poi.address;if(addr&&addr.lastIndexOf(poi.cityname)<0){addr=poi.cityname+addr;};"
            "app.setDataRow(poi.name, poi.tel, addr,\"https://www.amap.com/place/\"+poi.id "
            ",poi.location.lng+\"\",poi.location.lat+\"\");  }else{others++;}}"
            "if(others>0){app.leftOutOfCity(others+\"\");}}else if(result.info==\"OK\" && "
            "result.poiList.count>=800){app.updateStep(\"5\");}"
            "else if(status==\"error\"){app.updateStep(\"20\");app.reportRefusal(result+\"\",\"city:3\");}"
            "else{app.updateStep(\"20\");} });});"));
}

TEST(AmapScripts, AreaSearchIsTheFixedScript) {
    EXPECT_EQ(
        amapAreaSearchScript("广州市"),
        QStringLiteral(
            "AMap.plugin('AMap.DistrictSearch', function (){ var districtSearch = new "
            "AMap.DistrictSearch({level: 'biz_area', subdistrict: 2}); districtSearch.search('广州市', "
            "function(status, result) { "
            "if(status==\"error\"){app.reportRefusal(result+\"\",\"areas:0\");} "
            "if(result.districtList&&result.districtList.length==1&&result.districtList[0].districtList){  "
            " for(var i=0;i<result.districtList[0].districtList.length;i++){     var "
            "area=result.districtList[0].districtList[i];if(area.districtList){  for(var "
            "j=0;j<area.districtList.length;j++){app.setSearchArea(result.districtList[0].name,area.name,"
            "area.districtList[j].name,area.districtList[j].center.lng+'',area.districtList[j].center.lat+'"
            "'); "
            "}}else{app.setSearchArea(result.districtList[0].name,\"NA\",area.name,area.center.lng+'',area."
            "center.lat+'');} } }})}); app.updateStep(\"3\");"));
}

TEST(AmapScripts, NearbySearchIsTheFixedScript) {
    EXPECT_EQ(
        amapNearbySearchScript(2, "餐饮", "113.33", "23.13", "广州市", web),
        QStringLiteral(
            "AMap.service([\"AMap.PlaceSearch\"], function() { var placeSearch = new AMap.PlaceSearch({ "
            "pageSize: 50,pageIndex: 2,extensions:\"all\"});placeSearch.searchNearBy('餐饮', new "
            "AMap.LngLat(113.33, 23.13), 6000, function(status, result) { if(result.info==\"OK\" && "
            "result.poiList.pois.length>0){var others=0;for(var i=0; i<result.poiList.pois.length; i++){var "
            "poi=result.poiList.pois[i];if((poi.cityname==\"广州市\") ){var "
            "addr=poi.adname+poi.address;if(addr&&addr.lastIndexOf(poi.cityname)<0){addr=poi.cityname+addr;"
            "};app.setDataRow(poi.name, poi.tel, addr,\"https://www.amap.com/place/\"+poi.id "
            ",poi.location.lng+\"\",poi.location.lat+\"\");  "
            "}else{others++;}}if(others>0){app.leftOutOfCity(others+\"\");}}"
            "else if(status==\"error\"){app.updateStep(\"3\");app.reportRefusal(result+\"\",\"area:2\");}"
            "else{app.updateStep(\"3\");} });});"));
}

TEST(AmapScripts, PastedTextCannotLeaveItsString) {
    const QString city = amapCitySearchScript(1, "广'州\"市", "餐\\饮", "http://127.0.0.1:8080");
    EXPECT_TRUE(city.contains("city:'广\\'州\\\"市'")) << city.toStdString();
    EXPECT_TRUE(city.contains("search('餐\\\\饮'")) << city.toStdString();
    EXPECT_TRUE(city.contains("\"http://127.0.0.1:8080/place/\"+poi.id")) << city.toStdString();
    EXPECT_TRUE(amapAreaSearchScript("x');alert(1);//").contains("search('x\\');alert(1);//'"));
    const QString nearby = amapNearbySearchScript(1, "k", "1);alert(2", "-23.5", "广\"州", web);
    EXPECT_TRUE(nearby.contains("new AMap.LngLat(NaN, -23.5)")) << nearby.toStdString();
    EXPECT_TRUE(nearby.contains("poi.cityname==\"广\\\"州\"")) << nearby.toStdString();
}

TEST_F(GaodeTest, CitySearchAsksForTheNextPageOnEveryTick) {
    ServiceEndpoints::instance().setOverride("amapWeb", "http://127.0.0.1:9");
    for (int step : {1, 0, -1}) {
        run.state().runStep = step;
        tick();
    }
    ASSERT_EQ(page.scripts.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(page.scripts[i], amapCitySearchScript(i + 1, "广州市", "餐饮", "http://127.0.0.1:9"));
    EXPECT_EQ(page.hostPageScripts, page.scripts) << "the map API lives among the host page's scripts";
    ServiceEndpoints::instance().clearOverrides();
}

// "Too frequent" undoes what the script did with the refused page and asks for
// it again after the pause, and so does an error of the moment; a refused key
// stops the run.
TEST_F(GaodeTest, AnErrorAnswerIsAPauseAnEndOrAStopByItsInfo) {
    // The ticks are the test's own: a run timer tick in the waits below would
    // send the page asked for again before the test looks.
    stopTimer();
    ServiceEndpoints::instance().setOverride("amapWeb", "http://127.0.0.1:9");
    for (int i = 0; i < 3; ++i)
        tick(); // pages 1, 2, 3
    // Page 2 answers "too frequent": the script has set step 20 and reports.
    run.state().runStep = 20;
    run.refusalReported(QStringLiteral("CUQPS_HAS_EXCEEDED_THE_LIMIT"), QStringLiteral("city:2"));
    EXPECT_EQ(run.state().runStep, 1);
    page.scripts.clear();
    tick();
    EXPECT_TRUE(page.scripts.isEmpty()) << "nothing is sent during the pause";
    QTest::qWait(1100);
    tick();
    ASSERT_EQ(page.scripts.size(), 1);
    EXPECT_EQ(page.scripts[0], amapCitySearchScript(2, "广州市", "餐饮", "http://127.0.0.1:9"));

    // An error of the moment is no empty page either: page 3 again after a pause.
    run.state().runStep = 20;
    run.refusalReported(QStringLiteral("GATEWAY_TIMEOUT"), QStringLiteral("city:3"));
    EXPECT_EQ(run.state().runStep, 1);
    EXPECT_TRUE(running());
    page.scripts.clear();
    QTest::qWait(2100);
    tick();
    ASSERT_EQ(page.scripts.size(), 1);
    EXPECT_EQ(page.scripts[0], amapCitySearchScript(3, "广州市", "餐饮", "http://127.0.0.1:9"));

    run.refusalReported(QStringLiteral("INVALID_USER_KEY"), QStringLiteral("city:3"));
    EXPECT_FALSE(running());
    EXPECT_TRUE(view.panels[0].startsWith(
        QStringLiteral("已停止：高德地图 Key 或安全密钥不可用（INVALID_USER_KEY）")))
        << view.panels[0].toStdString();
    ServiceEndpoints::instance().clearOverrides();
}

// An error the program does not know is never taken for a page without
// results: the run stops with the service's own text, the search kept.
TEST_F(GaodeTest, AnUnknownErrorStopsTheRunWithItsText) {
    ServiceEndpoints::instance().setOverride("amapWeb", "http://127.0.0.1:9");
    tick();
    run.state().runStep = 20;
    run.refusalReported(QStringLiteral("NOT_SUPPORT_HTTPS"), QStringLiteral("city:1"));
    EXPECT_FALSE(running());
    EXPECT_TRUE(view.panels[0].startsWith(QStringLiteral("已停止：高德地图 拒绝了请求（NOT_SUPPORT_HTTPS）")))
        << view.panels[0].toStdString();
    ServiceEndpoints::instance().clearOverrides();
}

TEST_F(GaodeTest, StepFiveRunsTheAreaSearchOnEveryTick) {
    run.state().runStep = 5;
    tick();
    tick();
    EXPECT_EQ(page.scripts, QStringList(2, amapAreaSearchScript("广州市")));
}

TEST_F(GaodeTest, AreaEntriesAreTakenInOrderAndBadOnesSkipped) {
    struct Case {
        QString entry;
        bool taken;
        QString city, district, lng, lat;
    };
    const Case cases[] = {
        {"广州市@天河区@石牌@113.33@23.13", true, "广州市", "石牌", "113.33", "23.13"},
        {"广州市@NA@从化区@113.58@23.55", true, "广州市", "从化区", "113.58", "23.55"},
        {"广州市@天河区@石@牌@113.33@23.13", false, {}, {}, {}, {}},
        {"广州市@天河区@113.33@23.13", false, {}, {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        RunState &state = run.state();
        state.runStep = 3;
        driver.search().amapPageIndex = 7;
        driver.search().amapAreaCity = driver.search().amapAreaLng = driver.search().amapAreaLat = QString();
        state.currentDistrict.clear();
        state.searchAreaList = {c.entry, "广州市@越秀区@北京路@113.27@23.12"};
        page.scripts.clear();
        tick();
        EXPECT_EQ(state.searchAreaList.size(), 1);
        if (c.taken) {
            EXPECT_EQ(state.runStep, 4);
            EXPECT_EQ(driver.search().amapPageIndex, 1);
            EXPECT_EQ(driver.search().amapAreaCity, c.city);
            EXPECT_EQ(state.currentDistrict, c.district);
            EXPECT_EQ(driver.search().amapAreaLng, c.lng);
            EXPECT_EQ(driver.search().amapAreaLat, c.lat);
            EXPECT_EQ(page.scripts,
                      QStringList{amapNearbySearchScript(1, "餐饮", c.lng, c.lat, c.city, web)});
            EXPECT_EQ(view.panels[0], "正在采集：广州市 " + c.district + " 餐饮");
        } else {
            EXPECT_EQ(state.runStep, 3);
            EXPECT_EQ(driver.search().amapPageIndex, 0);
            EXPECT_TRUE(page.scripts.isEmpty());
        }
    }
}

// An area whose pages never end, new listings on each, is left after its
// hundredth page for the next one, and the search is named in the summary.
TEST_F(GaodeTest, AnAreaThatNeverEndsIsLeftAtThePageLimit) {
    RunState &state = run.state();
    state.runStep = 3;
    state.searchAreaList = {"广州市@天河区@石牌@113.33@23.13", "广州市@越秀区@北京路@113.27@23.12"};
    int nearbyPages = 0;
    for (int ticks = 0; !state.searchAreaList.isEmpty() && ticks < 3 * RunContext::maxPagesPerSearch;
         ++ticks) {
        page.scripts.clear();
        run.addRowToTable(QStringLiteral("店%1").arg(ticks), "13800138000", "路", "广州市", "餐饮 ", "", "",
                          "");
        tick();
        for (const QString &script : std::as_const(page.scripts))
            nearbyPages += script.contains(QStringLiteral("113.33")) ? 1 : 0;
    }
    EXPECT_EQ(nearbyPages, RunContext::maxPagesPerSearch);
    EXPECT_EQ(state.currentDistrict, QStringLiteral("北京路")) << "the next area is searched";
    run.stopBtnClick();
    ASSERT_TRUE(view.summary);
    EXPECT_EQ(view.summary->cappedSearches, QStringList{QStringLiteral("广州市 石牌 餐饮")});
}

TEST_F(GaodeTest, NearbySearchPagesOnUntilTheAreaIsDone) {
    RunState &state = run.state();
    state.runStep = 3;
    state.searchAreaList = {"广州市@天河区@石牌@113.33@23.13"};
    tick();
    tick();
    tick();
    EXPECT_EQ(page.scripts.last(), amapNearbySearchScript(3, "餐饮", "113.33", "23.13", "广州市", web));
    // The page reports the area done: with no area left the search ends.
    state.runStep = 3;
    page.scripts.clear();
    tick();
    EXPECT_TRUE(page.scripts.isEmpty());
    EXPECT_EQ(state.currentCity, "深圳市");
    EXPECT_EQ(state.runStep, 1);
    EXPECT_EQ(driver.search().amapPageIndex, 0);
}

TEST_F(GaodeTest, StepTwentyEndsTheSearchAndTheLastOneEndsTheRun) {
    run.state().runStep = 20;
    tick();
    EXPECT_EQ(run.state().currentCity, "深圳市");
    EXPECT_EQ(run.state().runStep, 1);
    run.state().runStep = 20;
    tick();
    EXPECT_EQ(run.state().runStep, 999);
    EXPECT_FALSE(view.stopEnabled);
    EXPECT_EQ(view.panels[0], "已完成");
}

TEST_F(GaodeTest, WatchdogEndsTheSearchAfterThirtyOneStillTicks) {
    RunState &state = run.state();
    state.runStep = 5; // the area search changes nothing by itself
    for (int i = 0; i < 31; ++i)
        tick();
    EXPECT_EQ(state.currentCity, "广州市");
    EXPECT_EQ(state.sameContentCount, 30);
    // A new accepted listing starts the count again.
    run.addRowToTable(QStringLiteral("店"), QStringLiteral("13800138000"), QStringLiteral("路"), "广州市",
                      "餐饮 ", "", "", "");
    tick();
    EXPECT_EQ(state.sameContentCount, 0);
    for (int i = 0; i < 30; ++i)
        tick();
    EXPECT_EQ(state.currentCity, "广州市");
    page.scripts.clear();
    tick();
    EXPECT_EQ(state.currentCity, "深圳市");
    EXPECT_EQ(state.sameContentCount, 0);
    // The same tick already sends page 1 of the next search.
    EXPECT_EQ(page.scripts, QStringList{amapCitySearchScript(1, "深圳市", "餐饮", web)});
}

TEST_F(GaodeTest, PageIsReloadedOnlyAfterMoreThanThreeMinutes) {
    struct Case {
        quint32 loaded;
        quint32 now;
        bool reload;
    };
    const Case cases[] = {
        {5000, 5000 + 180000, false},
        {5000, 5000 + 180001, true},
        // The tick count wraps around after 2^32 ms.
        {0xFFFFFF00u, 0x00000100u, false},
        {0xFFFF0000u, 180000u - 0x10000u + 1u, true},
        {0xFFFF0000u, 180000u - 0x10000u, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.loaded) + " -> " + std::to_string(c.now));
        run.state().runStep = 4;
        driver.search().amapPageLoadTick = c.loaded;
        now = c.now;
        page.scripts.clear();
        page.navigations.clear();
        tick();
        if (c.reload) {
            EXPECT_EQ(page.navigations, QStringList{sourceProfile(SourceId::Amap).startPage()});
            EXPECT_TRUE(page.scripts.isEmpty());
            EXPECT_EQ(driver.search().amapPageLoadTick, c.now);
            EXPECT_EQ(run.state().runStep, 4);
        } else {
            EXPECT_TRUE(page.navigations.isEmpty());
            EXPECT_EQ(page.scripts.size(), 1);
            EXPECT_EQ(driver.search().amapPageLoadTick, c.loaded);
        }
    }
}

TEST_F(GaodeTest, AFailureInATickStopsTheRunWithOneMessage) {
    // The work list is gone: taking the next search fails.
    run.store().close();
    QFile db(databasePath());
    ASSERT_TRUE(db.open(QIODevice::WriteOnly));
    db.write("this is not a database");
    db.close();
    run.state().runStep = 20;
    QStringList errors;
    QObject::connect(&run, &RunController::errorOccurred, [&](const QString &m) { errors.append(m); });
    tick();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("软件遇到异常：")) << errors[0].toStdString();
    EXPECT_FALSE(view.stopEnabled);
    EXPECT_TRUE(view.panels[0].startsWith("已停止：")) << view.panels[0].toStdString();
    EXPECT_EQ(run.lastError(), errors[0]);
    EXPECT_FALSE(run.timer().isActive()) << "no further tick fails the same way";
}

TEST(AmapStart, AnEmptyKeyIsRefusedWithAMessage) {
    RunHarness harness;
    const QString ini = harness.filePath(QStringLiteral("app.ini"));
    AmapSettings::setOverride(QString(), QString());
    AmapSettings::setSettingsFile(ini);
    FakeRunView &view = harness.view;
    HarnessPage &page = harness.page;
    RunController &run = harness.run;
    view.source = 1;
    view.cityText = QStringLiteral("广州市");
    view.keywordText = QStringLiteral("餐饮");
    run.caijiClick(view.input());
    EXPECT_FALSE(view.stopEnabled);
    ASSERT_EQ(view.messages.size(), 1);
    EXPECT_TRUE(view.messages[0].contains("amapKey")) << view.messages[0].toStdString();
    EXPECT_EQ(view.panels[0], "");
    EXPECT_TRUE(page.navigations.isEmpty());

    {
        QSettings settings(ini, QSettings::IniFormat);
        settings.setValue("services/amapKey", " abc123 ");
        settings.setValue("services/amapSecurityCode", "sec");
    }
    EXPECT_EQ(AmapSettings::amapKey(), "abc123");
    EXPECT_EQ(AmapSettings::amapSecurityCode(), "sec");
    run.caijiClick(view.input());
    EXPECT_TRUE(view.stopEnabled);
    EXPECT_EQ(page.navigations, QStringList{sourceProfile(SourceId::Amap).startPage()});
    run.stopBtnClick();
    AmapSettings::setSettingsFile(QString());
}

} // namespace
