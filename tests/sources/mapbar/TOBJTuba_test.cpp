#include "../TOBJDriverRun.h"
#include "sources/ServiceEndpoints.h"
#include "sources/mapbar/TOBJTuba.h"
#include "sources/mapbar/TOBJTubaScripts.h"

#include <gtest/gtest.h>

namespace {

const QString base = QStringLiteral("http://127.0.0.1:8123");
const QString firstAddress = base + QStringLiteral("/search/#c=北京市&k=朝阳区餐饮&pn=1&rn=10&wf=ls");
const QString nextAddress = base + QStringLiteral("/search/#c=上海市&k=浦东新区酒店&pn=1&rn=10&wf=ls");

class TOBJTubaTest : public ::testing::Test {
protected:
    void SetUp() override { ServiceEndpoints::instance().setOverride(QStringLiteral("mapbar"), base); }
    void TearDown() override { ServiceEndpoints::instance().clearOverrides(); }
    void tick() {
        r.page.scripts.clear();
        driver.processDitu();
    }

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

// The first search loads the page and is read after its load end; the next
// one changes the shown page's address, which brings no load end, and is read
// at once.
TEST_F(TOBJTubaTest, FirstSearchLoadsThePageAndTheNextAsksTheShownOne) {
    r.state().runStep = -2;
    tick();
    EXPECT_EQ(r.page.navigations, QStringList{firstAddress});
    EXPECT_EQ(r.state().runStep, -1);
    tick();
    EXPECT_TRUE(r.page.scripts.isEmpty()) << "read before the load end";
    r.state().runStep = 1; // the load end
    tick();
    EXPECT_EQ(r.page.scripts, QStringList{mapbarReadScript()});

    r.state().runStep = 9; // no next page
    tick();
    ASSERT_TRUE(r.searchEnded());
    EXPECT_EQ(r.state().runStep, -2);
    tick();
    EXPECT_EQ(r.page.navigations, QStringList{firstAddress});
    EXPECT_EQ(r.page.scripts, QStringList{mapbarAskScript(nextAddress)});
    EXPECT_EQ(r.state().runStep, 3);
}

TEST_F(TOBJTubaTest, APageThatHasNotAnsweredNeverEndsTheSearch) {
    r.state().runStep = 3;
    for (int i = 0; i < 200; ++i) {
        tick();
        ASSERT_EQ(r.page.scripts, QStringList{mapbarReadScript()});
    }
    EXPECT_FALSE(r.searchEnded());
}

TEST_F(TOBJTubaTest, APageThatNeverEndsIsLeftAtThePageLimit) {
    const int pagesRead = r.pagesReadUntilTheLimit([this] { tick(); }, 4, 3);
    EXPECT_TRUE(r.searchEnded());
    EXPECT_EQ(pagesRead, RunContext::maxPagesPerSearch);
}

} // namespace
