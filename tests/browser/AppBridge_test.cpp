#include "BrowserFixture.h"
#include "browser/AppBridge.h"

namespace {

using AppBridgeTest = BrowserFixture;

// Calls made while the page is being parsed, before the channel is up, and
// calls that break the rules.
const QByteArray callingPage = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><script>
var returns = [
    app.updateStep(3),
    app.setDataRow("a", "b", "c"),
    app.updateStep("4", "5"),
    app.setSearchArea("广州市", "NA", "天河区", 113.36, "23.12"),
    app.updateStep("4"),
    app.setDataRow("甲", "", "乙路1号", "", "", ""),
    app.setSearchArea("广州市", "NA", "天河区", "113.36", "23.12"),
    app.checkPageEnd("上一页"),
    app.setListId(""),
    app.updateStep("6")
];
app = "overwritten";
</script></head><body>
<iframe srcdoc="<script>parent.frameSawApp = typeof app; if (typeof app !== 'undefined') app.updateStep('77');</script>"></iframe>
</body></html>)";

TEST_F(AppBridgeTest, PageCallsReachTheRunInOrder) {
    state().dituType = 2;
    state().runStep = 1;
    state().runActive = true;
    state().currentCity = QStringLiteral("广州市");
    state().currentKeyword = QStringLiteral("餐饮");
    QSignalSpy messages(browser->bridge(), &AppBridge::messageReceived);
    ASSERT_TRUE(loadPage("calls.html", callingPage));
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.size() >= 6; }, 10000));
    QTest::qWait(200); // nothing more may follow

    QStringList names;
    for (const QList<QVariant> &message : messages)
        names.append(message.first().toString());
    EXPECT_EQ(names, QStringList({"updateStep", "setDataRow", "setSearchArea", "checkPageEnd", "setListId",
                                  "updateStep"}));
    EXPECT_EQ(evaluate("JSON.stringify(returns)").toString(),
              R"([null,null,null,null,"success","success","success","success","success","success"])");
    EXPECT_EQ(evaluate("typeof app.updateStep").toString(), "function");
    EXPECT_EQ(evaluate("frameSawApp").toString(), "undefined");

    EXPECT_EQ(state().runStep, 6);
    EXPECT_EQ(state().sameContentCount, 10);
    EXPECT_EQ(state().searchAreaList, QStringList{"广州市@NA@天河区@113.36@23.12"});
    EXPECT_EQ(run.grid().cell(1, 2), "甲");
    EXPECT_EQ(run.grid().cell(1, 5), "乙路1号");
    EXPECT_EQ(run.grid().cell(1, 6), "广州市");
    EXPECT_EQ(run.grid().cell(1, 7), "餐饮 ");
}

TEST_F(AppBridgeTest, StepReportsWaitWhileANavigationIsPending) {
    state().dituType = 2;
    ASSERT_TRUE(load("about:blank"));
    QSignalSpy messages(browser->bridge(), &AppBridge::messageReceived);
    state().runStep = -2;
    browser->executeScript("app.updateStep('9')");
    ASSERT_TRUE(messages.wait(5000));
    EXPECT_EQ(state().runStep, -2);
    state().runStep = 1;
    browser->executeScript("app.updateStep('9')");
    ASSERT_TRUE(messages.wait(5000));
    EXPECT_EQ(state().runStep, 9);
}

// A page that tries to take `app` over, by redefining or deleting it, keeps
// ours: the calls of the scripts we inject still reach the run, not the page.
const QByteArray hijackingPage = R"(<!DOCTYPE html><html><head><script>
var attempts = [];
try {
    Object.defineProperty(window, 'app', {value: {updateStep: function () { window.hijacked = true; return 'success'; }}});
    attempts.push('redefined');
} catch (e) { attempts.push('refused'); }
try { attempts.push(delete window.app ? 'deleted' : 'kept'); } catch (e) { attempts.push('refused'); }
</script></head><body></body></html>)";

TEST_F(AppBridgeTest, APageCannotReplaceTheBridge) {
    state().dituType = 2;
    state().runStep = 1;
    ASSERT_TRUE(loadPage("hijack.html", hijackingPage));
    EXPECT_EQ(evaluate("JSON.stringify(attempts)").toString(), R"(["refused","kept"])");
    QSignalSpy messages(browser->bridge(), &AppBridge::messageReceived);
    browser->executeScript("app.updateStep('9')");
    ASSERT_TRUE(messages.wait(5000));
    EXPECT_EQ(state().runStep, 9);
    EXPECT_EQ(evaluate("typeof hijacked").toString(), "undefined");
}

TEST_F(AppBridgeTest, ChannelRefusesCallsThatBreakTheRules) {
    QSignalSpy messages(browser->bridge(), &AppBridge::messageReceived);
    browser->bridge()->post("updateStep", {3});
    browser->bridge()->post("updateStep", {"3", "4"});
    browser->bridge()->post("setSearchArea", {"a", "b"});
    browser->bridge()->post("quit", {"3"});
    EXPECT_EQ(messages.size(), 0);
    browser->bridge()->post("updateStep", {"3"});
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().at(1).toStringList(), QStringList{"3"});
}

} // namespace
