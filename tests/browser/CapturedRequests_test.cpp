#include "QtPrinters.h"
#include "browser/SearchRequestCapture.h"
#include "collect/CapturedRequestList.h"
#include "collect/RunState.h"
#include "sources/ServiceEndpoints.h"

#include <gtest/gtest.h>

namespace {

const QString searchRequest =
    "https://map.baidu.com/?newmap=1&reqflag=pcmap&biz=1&from=webmap&da_par=direct&qt=s&wd=餐饮&nn=0";

TEST(BaiduSearchRequest, PatternAndQueryType) {
    const std::pair<const char *, bool> cases[] = {
        {"https://map.baidu.com/?newmap=1&reqflag=pcmap&biz=1&from=webmap&da_par=x&qt=s&wd=a", true},
        {"https://map.baidu.com/?newmap=1&reqflag=pcmap&biz=1&from=webmap&da_par=x&qt=con&wd=a", true},
        {"https://map.baidu.com/?newmap=1&reqflag=pcmap&biz=1&from=webmap&da_par=x&qt=nb&wd=a", false},
        {"https://map.baidu.com/?newmap=1&reqflag=pcmap&biz=1&from=webmap&da_par=x&wd=a&qt=s", false},
        {"https://map.baidu.com/?newmap=1&reqflag=pcmap&biz=1&from=webmap&da_par=x&wd=a&qt=con", true},
        {"https://other.example/?newmap=1&reqflag=pcmap&biz=1&from=webmap&da_par=x&qt=s&", false},
        {"https://map.baidu.com/x?newmap=1&reqflag=pcmap&biz=1&from=webmap&da_par=x&qt=s&", false},
        {"https://map.baidu.com/?newmap=1&reqflag=pcmap&biz=2&from=webmap&da_par=x&qt=s&", false},
        {"", false},
    };
    for (const auto &[url, match] : cases)
        EXPECT_EQ(isBaiduSearchRequest(QString::fromUtf8(url), QStringLiteral("map.baidu.com")), match)
            << url;
    EXPECT_TRUE(isBaiduSearchRequest(
        "http://127.0.0.1:8080/?newmap=1&reqflag=pcmap&biz=1&from=webmap&da_par=x&qt=s&", "127.0.0.1:8080"));
    EXPECT_FALSE(isBaiduSearchRequest(
        "http://127.0.0.1:8081/?newmap=1&reqflag=pcmap&biz=1&from=webmap&da_par=x&qt=s&", "127.0.0.1:8080"));
}

TEST(CapturedRequestList, HoldsOneAddressUntilEmptied) {
    CapturedRequestList list;
    EXPECT_FALSE(list.exists());
    EXPECT_TRUE(list.offer("a"));
    EXPECT_FALSE(list.offer("b"));
    EXPECT_TRUE(list.exists());
    EXPECT_EQ(list.takeAll(), QStringList{"a"});
    EXPECT_TRUE(list.isEmpty());
    EXPECT_TRUE(list.exists());
    EXPECT_TRUE(list.offer("c"));
    list.clear();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.takeAll(), QStringList());
}

class CaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        ServiceEndpoints::instance().setOverride("baidu", "https://map.baidu.com");
        state.dituType = 3;
        state.runStep = 15;
    }
    void TearDown() override { ServiceEndpoints::instance().clearOverrides(); }

    RunState state;
    CapturedRequestList list;
    SearchRequestCapture capture{state, list};
};

TEST_F(CaptureTest, TakesTheFirstSearchRequestOnceDuringABaiduSearch) {
    EXPECT_TRUE(capture.consider(searchRequest));
    EXPECT_FALSE(capture.consider(searchRequest + "&pn=1"));
    EXPECT_EQ(list.takeAll(), QStringList{searchRequest});
    EXPECT_TRUE(capture.consider(searchRequest + "&pn=1"));
    EXPECT_EQ(list.takeAll(), QStringList{searchRequest + "&pn=1"});
}

TEST_F(CaptureTest, NothingForOtherSourcesOrBeforeTheSearchIsSent) {
    const std::pair<int, int> idle[] = {{3, 2}, {3, 1}, {3, -2}, {1, 15}, {2, 15}, {4, 15}, {5, 15}, {7, 15}};
    for (const auto &[source, step] : idle) {
        state.dituType = source;
        state.runStep = step;
        EXPECT_FALSE(capture.consider(searchRequest)) << source << " " << step;
    }
    EXPECT_FALSE(list.exists());
}

// The search click's own request can reach the browser before the page script
// reports the search as sent: the first-page request is kept aside (the latest
// click's only) and is the driver's once it knows the search was sent.
TEST_F(CaptureTest, AFirstPageRequestBeforeTheSearchIsReportedSentIsKeptAside) {
    const QString firstPage = searchRequest + "&da_src=searchBox.button&pn=0";
    state.runStep = 1;
    EXPECT_FALSE(capture.consider(searchRequest + "&pn=1")) << "paging requests are not the search's";
    EXPECT_TRUE(capture.consider(firstPage + "&t=1"));
    EXPECT_TRUE(capture.consider(firstPage + "&t=2"));
    EXPECT_TRUE(list.isEmpty());
    EXPECT_TRUE(list.promoteEarly());
    EXPECT_EQ(list.takeAll(), QStringList{firstPage + "&t=2"});
    EXPECT_FALSE(list.promoteEarly()) << "taken once";

    // A request kept aside for a search given up is dropped with it.
    EXPECT_TRUE(capture.consider(firstPage + "&t=3"));
    list.clearEarly();
    EXPECT_FALSE(list.promoteEarly());
}

TEST_F(CaptureTest, HostComesFromTheConfiguredBaseAddress) {
    ServiceEndpoints::instance().setOverride("baidu", "http://127.0.0.1:8080");
    EXPECT_FALSE(capture.consider(searchRequest));
    const QString local =
        "http://127.0.0.1:8080/?newmap=1&reqflag=pcmap&biz=1&from=webmap&da_par=x&qt=con&c=1";
    EXPECT_TRUE(capture.consider(local));
    EXPECT_EQ(list.takeAll(), QStringList{local});
}

} // namespace
