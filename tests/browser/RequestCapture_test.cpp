#include "BrowserFixture.h"
#include "PageServer.h"
#include "sources/ServiceEndpoints.h"

namespace {

// The Baidu host stands in on 127.0.0.1: its page, and its search address,
// which answers with nothing of use; the capture sees the requests all the same.
const QByteArray searchingPage = R"(<!DOCTYPE html><html><body><script>
function search(query) { new Image().src = '/?newmap=1&reqflag=pcmap&biz=1&from=webmap&da_par=direct&' + query; }
</script></body></html>)";
// An advertisement's page: asks the address its own query names.
const QByteArray adPage = R"(<!DOCTYPE html><html><body><script>
new Image().src = decodeURIComponent(location.search.slice(1));
</script></body></html>)";

class RequestCaptureTest : public BrowserFixture {
protected:
    void SetUp() override {
        BrowserFixture::SetUp();
        ASSERT_TRUE(ServiceEndpoints::instance().setOverride("baidu", baidu.url("")));
        state().dituType = 3;
    }
    void TearDown() override {
        ServiceEndpoints::instance().clearOverrides();
        BrowserFixture::TearDown();
    }
    QString searchUrl(const QString &query) const {
        return baidu.url("/?newmap=1&reqflag=pcmap&biz=1&from=webmap&da_par=direct&" + query);
    }

    PageServer baidu{{{"/", "{}"}, {"/page.html", searchingPage}, {"/ad.html", adPage}}};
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

// The page's scripts make the search request; a frame of another origin in the
// page that asks the same address is not the page's search.
TEST_F(RequestCaptureTest, OnlyThePagesOwnRequestsAreTaken) {
    state().runStep = 16;
    ASSERT_TRUE(load(baidu.url("/page.html")));
    const QString ad = baidu.otherOriginUrl("/ad.html?") +
                       QString::fromLatin1(QUrl::toPercentEncoding(searchUrl("qt=con&c=9&pn=1&nn=10")));
    evaluate(QStringLiteral("var frame = document.createElement('iframe'); frame.src = '%1';"
                            "frame.onload = function () { window.frameLoaded = true; };"
                            "document.body.appendChild(frame);")
                 .arg(ad));
    ASSERT_TRUE(QTest::qWaitFor([this] { return evaluate("window.frameLoaded === true").toBool(); }, 5000));
    QTest::qWait(300);
    EXPECT_TRUE(captured.isEmpty()) << captured.takeAll().join(' ').toStdString();

    evaluate("search('qt=con&c=1&pn=1&nn=10')");
    ASSERT_TRUE(QTest::qWaitFor([this] { return !captured.isEmpty(); }, 5000));
    EXPECT_EQ(captured.takeAll(), QStringList{searchUrl("qt=con&c=1&pn=1&nn=10")});
}

} // namespace
