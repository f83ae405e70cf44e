#include "QtPrinters.h"
#include "TestWorkspace.h"
#include "browser/HiddenBrowser.h"
#include "collect/CapturedRequestList.h"
#include "run/RunController.h"
#include "ui/MessageBox.h"
#include "ui/TForm1.h"

#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace {

class TForm1BrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        MessageBox::setHook([](MessageBox::Kind, const QString &) {});
        window = std::make_unique<TForm1>();
        ASSERT_TRUE(window->FormCreate());
    }
    void TearDown() override {
        window.reset();
        MessageBox::setHook({});
        [[maybe_unused]] const bool flushed = QTest::qWaitFor(
            [this] { return QFile::exists(workspace.filePath("cache/Network Persistent State")); }, 2000);
    }

    TestWorkspace workspace;
    std::unique_ptr<TForm1> window;
};

TEST_F(TForm1BrowserTest, Chromium1LivesHiddenInPanel2AndFollowsThePageHost) {
    auto *view = window->findChild<QWebEngineView *>("Chromium1");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->parentWidget()->objectName(), "Panel2");
    EXPECT_FALSE(view->parentWidget()->isVisible());
    ASSERT_NE(window->browser(), nullptr);

    QSignalSpy loads(window->browser(), &HiddenBrowser::loadEnded);
    window->controller().state().runStep = -2;
    window->browser()->navigate("data:text/html,<title>t</title>");
    ASSERT_TRUE(loads.wait(10000));
    EXPECT_EQ(view->page()->title(), "t");
    EXPECT_EQ(window->controller().state().runStep, 1);

    window->browser()->closeBrowserWindow();
    ASSERT_TRUE(loads.wait(10000));
    EXPECT_EQ(view->page()->url(), QUrl("about:blank"));
}

TEST_F(TForm1BrowserTest, ClearEmptiesTheBaiduCaptureOutsideARun) {
    CapturedRequestList::shared().offer("http://127.0.0.1/?qt=s&");
    window->clearBtnClick();
    EXPECT_TRUE(CapturedRequestList::shared().isEmpty());
}

} // namespace
