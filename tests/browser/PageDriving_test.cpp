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

TEST_F(PageDrivingTest, BaiduSogouAndTencentPagesKeepTheirOwnDollar) {
    for (int source : {3, 4, 5}) {
        state().dituType = source;
        state().runStep = -2;
        ASSERT_TRUE(loadPage("framed.html", framedPage));
        EXPECT_EQ(evaluate("typeof aaa === 'undefined' ? 'none' : aaa").toString(), "page's own") << source;
    }
    state().dituType = 2;
    ASSERT_TRUE(loadPage("framed.html", framedPage));
    EXPECT_EQ(evaluate("typeof aaa").toString(), "undefined");
}

TEST_F(PageDrivingTest, AmapAndTiandituPagesGetTheLibraryWhichGivesDollarBack) {
    for (int source : {1, 7}) {
        state().dituType = source;
        ASSERT_TRUE(loadPage("framed.html", framedPage));
        EXPECT_EQ(evaluate("typeof jQuery").toString(), "function") << source;
        EXPECT_EQ(evaluate("$j = $.noConflict(); [typeof $j, $j('iframe').length, $].join('|')").toString(),
                  "function|2|page's own")
            << source;
    }
}

TEST_F(PageDrivingTest, LibraryInLibsIsPreferred) {
    QDir().mkpath(workspace.filePath("libs"));
    QFile library(workspace.filePath("libs/jqlite"));
    ASSERT_TRUE(library.open(QIODevice::WriteOnly));
    library.write("window.fromLibs =\n 'yes';\n");
    library.close();
    state().dituType = 1;
    ASSERT_TRUE(loadPage("framed.html", framedPage));
    EXPECT_EQ(evaluate("window.fromLibs + '|' + typeof jQuery").toString(), "yes|undefined");
}

TEST_F(PageDrivingTest, ScriptsRunInOrderInTheMainFrameAndCloseBlanksThePage) {
    state().dituType = 2;
    ASSERT_TRUE(loadPage("framed.html", framedPage));
    browser->executeScript("window.trail = [];");
    for (int i = 0; i < 5; ++i)
        browser->executeScript(QStringLiteral("trail.push(%1 + '@' + (window === top));").arg(i));
    EXPECT_EQ(evaluate("trail.join(',')").toString(), "0@true,1@true,2@true,3@true,4@true");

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
    EXPECT_EQ(evaluate("typeof jQuery").toString(), "function") << "load-end rules ran";
}

} // namespace
