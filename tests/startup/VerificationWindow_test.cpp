#include "ListingRows.h"
#include "SimServer.h"
#include "TestWorkspace.h"
#include "browser/HiddenBrowser.h"
#include "run/RunController.h"
#include "sources/ServiceEndpoints.h"
#include "startup/CommandLine.h"
#include "startup/HeadlessSession.h"
#include "ui/MessageBox.h"
#include "ui/TForm1.h"
#include "ui/VerificationDialog.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <gtest/gtest.h>

// A service puts a verification check in front of its page: in the window the
// run pauses, the page and a dialog are shown, and after the user has passed
// the check and chosen to go on, the same search runs to the end.
namespace {

class VerificationWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sim.isRunning()) << qPrintable(sim.error());
        MessageBox::setHook([this](MessageBox::Kind, const QString &text) { messages.append(text); });
        ServiceEndpoints::instance().setOverride(QStringLiteral("so360"), sim.baseUrl());
        window = std::make_unique<TForm1>();
        ASSERT_TRUE(window->FormCreate());
        window->show();
        CommandLineOptions options;
        options.source = 2;
        options.cities = {QStringLiteral("莱芜市")};
        options.keywords = {QStringLiteral("餐饮")};
        options.noCounty = true;
        window->fillInput(inputFromOptions(options));
        HiddenBrowser *browser = window->browser();
        ASSERT_NE(browser, nullptr);
        if (!browser->hasLoadedOnce())
            QSignalSpy(browser, &HiddenBrowser::loadEnded).wait(10000);
    }
    void TearDown() override {
        window.reset();
        ServiceEndpoints::instance().clearOverrides();
        MessageBox::setHook({});
    }

    VerificationDialog *dialog() {
        return window->findChild<VerificationDialog *>(QStringLiteral("verificationDialog"));
    }
    void click(const char *buttonName) {
        auto *button = dialog()->findChild<QPushButton *>(QString::fromLatin1(buttonName));
        ASSERT_NE(button, nullptr) << buttonName;
        button->click();
    }

    SimServer sim{{QStringLiteral("--total=12"), QStringLiteral("--fault=so360=verify")}};
    TestWorkspace workspace;
    std::unique_ptr<TForm1> window;
    QStringList messages;
};

TEST_F(VerificationWindowTest, PausesShowsThePageAndGoesOnAfterContinue) {
    RunController &run = window->controller();
    QSignalSpy asked(&run, &RunController::verificationNeeded);
    window->caijiClick();
    ASSERT_TRUE(asked.wait(30000)) << "the verification page was not recognised";
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(dialog()->isVisible());
    EXPECT_TRUE(window->findChild<QWidget *>(QStringLiteral("Panel2"))->isVisible()) << "the page is shown";
    EXPECT_TRUE(run.isPausedForVerification());
    EXPECT_TRUE(window->controller().isRunning());
    EXPECT_FALSE(run.timer().isActive());
    EXPECT_TRUE(window->statusText(0).startsWith(QStringLiteral("已暂停：360地图 显示了安全验证页面")))
        << window->statusText(0).toStdString();

    // The user passes the check in the shown page, then says so.
    QWebEnginePage *page = window->browser()->page();
    QSignalSpy loaded(window->browser(), &HiddenBrowser::loadEnded);
    page->runJavaScript(QStringLiteral("document.getElementById('verify-pass').click();"));
    ASSERT_TRUE(loaded.wait(15000));
    click("verifyContinueButton");
    EXPECT_FALSE(dialog()->isVisible());
    EXPECT_FALSE(run.isPausedForVerification());

    QSignalSpy stopped(&run, &RunController::runStopped);
    ASSERT_TRUE(stopped.wait(120000));
    EXPECT_EQ(window->statusText(0), "已完成");
    EXPECT_GT(run.intake().acceptedTotal(), 0) << "the search ran after the check";
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(VerificationWindowTest, StopGivesTheRunUpWithTheMessageAndKeepsTheSearch) {
    RunController &run = window->controller();
    QSignalSpy asked(&run, &RunController::verificationNeeded);
    window->caijiClick();
    ASSERT_TRUE(asked.wait(30000));
    click("verifyStopButton");
    EXPECT_FALSE(window->controller().isRunning());
    QTest::qWait(50); // the message box opens once the run has stopped
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0],
              QStringLiteral("360地图 显示了安全验证页面：请在窗口中采集并完成验证，或稍后再试"));
    const std::optional<QStringList> pending = takeNextKeyword(run.dbconn());
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->value(0), QStringLiteral("莱芜市@@@@@@餐饮"));
}

} // namespace
