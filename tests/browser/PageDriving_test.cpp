#include "BrowserFixture.h"

#include <QDir>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

using PageDrivingTest = BrowserFixture;

const QByteArray framedPage = R"(<!DOCTYPE html><html><body>
<iframe srcdoc="<p>one</p>"></iframe><iframe srcdoc="<p>two</p>"></iframe>
<script>var $ = "page's own";</script>
</body></html>)";

TEST_F(PageDrivingTest, LoadEndRaisesAPendingStepToOneOnly) {
    state().dituType = 2;
    const std::pair<int, int> cases[] = {{-2, 1}, {0, 1}, {1, 1}, {5, 5}};
    for (const auto &[before, after] : cases) {
        state().runStep = before;
        ASSERT_TRUE(loadPage("framed.html", framedPage));
        EXPECT_EQ(state().runStep, after) << before;
    }
}

// The library goes beside the drivers' scripts at load end for the sources
// whose scripts select with it; Baidu and Sogou inject it when they need it.
// Either way the page's own `$` stays the page's.
TEST_F(PageDrivingTest, LibraryLivesBesideTheDriversScriptsAndLeavesThePagesDollar) {
    const std::pair<int, bool> cases[] = {{1, true},  {2, true}, {3, false}, {4, false},
                                          {5, false}, {6, true}, {7, true}};
    for (const auto &[source, atLoadEnd] : cases) {
        state().dituType = source;
        state().runStep = -2;
        ASSERT_TRUE(loadPage("framed.html", framedPage));
        EXPECT_EQ(evaluateInAppWorld("typeof jQuery").toString(), atLoadEnd ? "function" : "undefined")
            << source;
        if (atLoadEnd) {
            EXPECT_EQ(evaluateInAppWorld("[$('iframe').length, $('#nothing').length].join('|')").toString(),
                      "2|0")
                << "it sees the page's elements, " << source;
        }
        EXPECT_EQ(evaluate("[typeof jQuery, $].join('|')").toString(), "undefined|page's own") << source;
    }
}

// The page's handlers are out of the library's sight: its clicks must be real
// ones, links included, or a page's "next page" link would never turn.
TEST_F(PageDrivingTest, LibraryClicksReachThePagesHandlers) {
    const QByteArray page = R"(<!DOCTYPE html><html><body>
<a id="next" href="#">下一页</a><button id="go">搜索</button><div class="more">更多</div>
<script>var clicks = [];
document.getElementById('next').onclick = function () { clicks.push('link'); return false; };
document.getElementById('go').addEventListener('click', function () { clicks.push('button'); });
document.body.addEventListener('click', function (e) { if (e.target.className === 'more') clicks.push('div'); });
</script></body></html>)";
    state().dituType = 2;
    ASSERT_TRUE(loadPage("clicks.html", page));
    evaluateInAppWorld("$('#next').click(); $('#go').click(); $('div.more').click();");
    EXPECT_EQ(evaluate("clicks.join(',')").toString(), "link,button,div");
    EXPECT_EQ(evaluate("location.hash").toString(), "")
        << "the page's handler still decides what a link does";
}

TEST_F(PageDrivingTest, LibraryInLibsIsPreferred) {
    QDir().mkpath(workspace.filePath("libs"));
    QFile library(workspace.filePath("libs/jqlite"));
    ASSERT_TRUE(library.open(QIODevice::WriteOnly));
    library.write("window.fromLibs =\n 'yes';\n");
    library.close();
    state().dituType = 1;
    ASSERT_TRUE(loadPage("framed.html", framedPage));
    EXPECT_EQ(evaluateInAppWorld("window.fromLibs + '|' + typeof jQuery").toString(), "yes|undefined");
}

TEST_F(PageDrivingTest, ScriptsRunInOrderInTheMainFrameAndCloseBlanksThePage) {
    state().dituType = 2;
    ASSERT_TRUE(loadPage("framed.html", framedPage));
    browser->executeScript("window.trail = [];");
    for (int i = 0; i < 5; ++i)
        browser->executeScript(QStringLiteral("trail.push(%1 + '@' + (window === top));").arg(i));
    EXPECT_EQ(evaluateInAppWorld("trail.join(',')").toString(), "0@true,1@true,2@true,3@true,4@true");
    EXPECT_EQ(evaluate("typeof trail").toString(), "undefined") << "the page does not see them";

    QSignalSpy loads(browser.get(), &HiddenBrowser::loadEnded);
    browser->closeBrowserWindow();
    ASSERT_TRUE(loads.wait(10000));
    EXPECT_EQ(browser->page()->url(), QUrl("about:blank"));
}

TEST_F(PageDrivingTest, ProfileKeepsItsFilesInTheWorkingFolder) {
    EXPECT_EQ(browser->profile()->cachePath(), workspace.filePath("cache"));
    EXPECT_EQ(browser->profile()->persistentStoragePath(), workspace.filePath("cache"));
    EXPECT_FALSE(browser->profile()->isOffTheRecord());
    EXPECT_EQ(browser->view()->objectName(), "Chromium1");
}

TEST_F(PageDrivingTest, PagesOfTheHiddenViewCountAsVisible) {
    ASSERT_TRUE(loadPage("framed.html", framedPage));
    EXPECT_EQ(evaluate("document.visibilityState").toString(), "visible");
    browser->view()->show();
    browser->view()->hide();
    EXPECT_EQ(evaluate("document.visibilityState").toString(), "visible");
}

TEST_F(PageDrivingTest, AmapHostPageIsShownAsAPageNotADownload) {
    const QByteArray hostPage = R"(<!DOCTYPE html><html><head><title>host</title></head><body>
<script>window.apiBase = "{{AMAP_API}}"; window.security = "{{AMAP_SECURITY_CODE}}";</script></body></html>)";
    QFile file(workspace.filePath("cef_300_percent.pak"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(hostPage);
    file.close();
    const QString address = QUrl::fromLocalFile(file.fileName()).toString();
    state().dituType = 1;
    ASSERT_TRUE(load(address));
    EXPECT_EQ(browser->page()->url(), QUrl(address)) << "the page keeps its file address as its base";
    EXPECT_EQ(evaluate("document.title").toString(), "host");
    EXPECT_TRUE(evaluate("window.apiBase").toString().startsWith("http")) << "the fields are filled in";
    EXPECT_EQ(evaluateInAppWorld("typeof jQuery").toString(), "function") << "load-end rules ran";
}

} // namespace
