#include "../TOBJDriverRun.h"
#include "sources/ServiceEndpoints.h"
#include "sources/mapbar/TOBJTuba.h"
#include "sources/mapbar/TOBJTubaScripts.h"

#include <gtest/gtest.h>

namespace {

const QString base = QStringLiteral("http://127.0.0.1:8123");
const QString listing = QStringLiteral(
    R"($("#olResult li").each( function(){ var t=$(this).find("h2 a")[0];var a=$(this).find("p")[0];var p=$(this).find("p")[1];var s=$(this).find("h2 a")[1];var title="";var addr="";var phone="";var src="";if(t){title=t.innerText;};  if(p){phone=p.innerText};  if(a){addr=a.innerText}; if(s){src=s.href};app.setDataRow(title,phone,addr,src,"","");}); )");
const QString paging = QStringLiteral(
    R"( $("div#pnBar a").each(function(){if(this.innerText==">"){ this.click(); app.updateStep("1"); return false;}}); )");

class TOBJTubaTest : public ::testing::Test {
protected:
    void SetUp() override { ServiceEndpoints::instance().setOverride(QStringLiteral("mapbar"), base); }
    void TearDown() override { ServiceEndpoints::instance().clearOverrides(); }
    void tick() { driver.processDitu(); }

    TOBJDriverRun<TOBJTuba> r;
    TOBJTuba &driver = r.driver;
};

TEST(TOBJTubaAddress, CityAndQueryGoIntoTheFragmentAsGiven) {
    struct Case {
        QString district, address;
    };
    const Case cases[] = {
        {"江汉区", "http://m.test/search/#c=武汉市&k=江汉区餐饮&pn=1&rn=10&wf=ls"},
        {"", "http://m.test/search/#c=武汉市&k=餐饮&pn=1&rn=10&wf=ls"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(mapbarSearchAddress("http://m.test", "武汉市", c.district, "餐饮"), c.address);
}

TEST_F(TOBJTubaTest, NavigatingTickDoesNothingElse) {
    r.state().runStep = -2;
    // One more idle tick would fire the watchdog, had it been asked.
    r.state().idleStepCount = 11;
    tick();
    EXPECT_EQ(r.page.navigations, QStringList{base + "/search/#c=北京市&k=朝阳区餐饮&pn=1&rn=10&wf=ls"});
    EXPECT_EQ(r.state().runStep, -1);
    EXPECT_TRUE(r.page.scripts.isEmpty());
    EXPECT_EQ(r.state().idleStepCount, 11);
    EXPECT_FALSE(r.searchEnded());
}

TEST_F(TOBJTubaTest, ShownPageIsReportedAndPagedOnFromStepsMinusOneToOne) {
    struct Case {
        int step;
        QStringList scripts;
    };
    const Case cases[] = {{-1, {listing, paging}}, {0, {listing, paging}}, {1, {listing, paging}}, {3, {}}};
    for (const Case &c : cases) {
        r.page.scripts.clear();
        r.state().runStep = c.step;
        tick();
        EXPECT_EQ(r.page.scripts, c.scripts) << "step " << c.step;
        EXPECT_TRUE(r.page.navigations.isEmpty());
    }
}

TEST_F(TOBJTubaTest, StalledSearchEndsAndNextTickNavigatesToTheNextSearch) {
    r.state().runStep = 1;
    int ticks = 0;
    while (!r.searchEnded() && ticks < 20) {
        tick();
        ++ticks;
    }
    ASSERT_TRUE(r.searchEnded());
    EXPECT_EQ(r.state().runStep, -2);
    EXPECT_TRUE(r.page.navigations.isEmpty());
    tick();
    EXPECT_EQ(r.page.navigations, QStringList{base + "/search/#c=上海市&k=浦东新区酒店&pn=1&rn=10&wf=ls"});
}

// A page that always offers one more page, with new listings on each, cannot
// hold the run: the search ends after its hundredth page.
TEST_F(TOBJTubaTest, APageThatNeverEndsIsLeftAtThePageLimit) {
    int pagesTurned = 0;
    for (int ticks = 0; !r.searchEnded() && ticks < 2 * RunContext::maxPagesPerSearch; ++ticks) {
        r.state().runStep = 1;
        r.page.scripts.clear();
        r.listingArrives(QStringLiteral("店%1").arg(ticks));
        tick();
        pagesTurned += int(r.page.scripts.count(paging));
    }
    EXPECT_TRUE(r.searchEnded());
    EXPECT_EQ(pagesTurned, RunContext::maxPagesPerSearch);
}

} // namespace
