#include "BrowserFixture.h"
#include "sources/ServiceEndpoints.h"

#include <QTcpServer>

namespace {

// A page of the simulated Baidu host on 127.0.0.1; nothing listens on the port,
// the capture sees the request all the same.
class RequestCaptureTest : public BrowserFixture {
protected:
    void SetUp() override {
        BrowserFixture::SetUp();
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        base = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
        probe.close();
        ASSERT_TRUE(ServiceEndpoints::instance().setOverride("baidu", base));
        state().dituType = 3;
    }
    void TearDown() override {
        ServiceEndpoints::instance().clearOverrides();
        BrowserFixture::TearDown();
    }
    QString searchUrl(const QString &query) const {
        return base + "/?newmap=1&reqflag=pcmap&biz=1&from=webmap&da_par=direct&" + query;
    }

    QString base;
};

TEST_F(RequestCaptureTest, PageSearchRequestIsCapturedOnlyAfterTheSearchWasSent) {
    state().runStep = 2;
    load(searchUrl("qt=s&wd=a&nn=0"));
    EXPECT_TRUE(captured.isEmpty());

    state().runStep = 15;
    load(searchUrl("qt=s&wd=a&nn=0"));
    load(searchUrl("qt=s&wd=a&pn=1&nn=10"));
    EXPECT_EQ(captured.takeAll(), QStringList{searchUrl("qt=s&wd=a&nn=0")});

    load(searchUrl("qt=nb&wd=a"));
    EXPECT_TRUE(captured.isEmpty());
}

TEST_F(RequestCaptureTest, RequestsMadeByThePageScriptsAreSeenToo) {
    state().runStep = 16;
    ASSERT_TRUE(load("about:blank"));
    browser->executeScript("new Image().src = '" + searchUrl("qt=con&c=1&pn=1&nn=10") + "';");
    ASSERT_TRUE(QTest::qWaitFor([this] { return !captured.isEmpty(); }, 5000));
    EXPECT_EQ(captured.takeAll(), QStringList{searchUrl("qt=con&c=1&pn=1&nn=10")});
}

} // namespace
