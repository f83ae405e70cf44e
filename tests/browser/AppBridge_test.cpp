#include "BrowserFixture.h"
#include "PageServer.h"
#include "browser/AppBridge.h"

namespace {

using AppBridgeTest = BrowserFixture;

// What a script of the page or of one of its frames tries: our `app` of the
// top document or its own, the web channel's transport, and the event by which
// the AMap host page hands its calls over. Every try is written down in
// top.seen under the caller's name.
const char attackScript[] = R"JS(
function attack(who) {
    var seen = [who];
    try {
        seen.push('app:' + typeof top.app);
        if (top.app && top.app.setDataRow)
            seen.push('returned:' + top.app.setDataRow(who, '13800000000', 'addr', '', '', ''));
    } catch (e) { seen.push('app-error'); }
    try { seen.push('qt:' + typeof top.qt); } catch (e) { seen.push('qt-error'); }
    try {
        var call = JSON.stringify(['setDataRow', [who + ' event', '13800000000', 'addr', '', '', '']]);
        top.document.dispatchEvent(new CustomEvent('quorvant-app-call', {detail: call, cancelable: true}));
        seen.push('event-sent');
    } catch (e) { seen.push('event-error'); }
    top.seen.push(seen.join(' '));
}
)JS";

QByteArray withAttack(const char *body) {
    return QByteArray("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><script>") + attackScript +
           "</script></head><body>" + body + "</body></html>";
}

// The page takes `app` over for its own scripts, then it and three kinds of
// frame, each with the attack in its own document, call whatever `app` they
// find.
const QByteArray hostilePage = withAttack(R"(<script>
var seen = [];
var hijack = {setDataRow: function () { window.hijacked = true; return 'hijacked'; },
              updateStep: function () { window.hijacked = true; return 'hijacked'; }};
try { Object.defineProperty(window, 'app', {value: hijack, configurable: true}); seen.push('redefined'); }
catch (e) { seen.push('redefine-refused'); }
attack('page');
function framed(who) { return '<script>' + attack.toString() + ';attack("' + who + '")<\/script>'; }
var blank = document.createElement('iframe');
document.body.appendChild(blank);
blank.contentDocument.open();
blank.contentDocument.write(framed('about:blank'));
blank.contentDocument.close();
var inline = document.createElement('iframe');
inline.srcdoc = framed('srcdoc');
document.body.appendChild(inline);
</script>
<iframe src="/frame.html"></iframe>
)");

const QByteArray framePage = withAttack("<script>attack('same origin');</script>");

TEST_F(AppBridgeTest, NeitherThePageNorItsFramesReachTheRun) {
    PageServer server({{"/hostile.html", hostilePage}, {"/frame.html", framePage}});
    state().dituType = 2;
    state().runStep = 1;
    state().runActive = true;
    state().currentCity = QStringLiteral("广州市");
    state().currentKeyword = QStringLiteral("餐饮");
    QSignalSpy messages(browser->bridge(), &AppBridge::messageReceived);
    ASSERT_TRUE(load(server.url("/hostile.html")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate("seen.length").toInt() >= 5; }, 10000))
        << evaluate("JSON.stringify(seen)").toString().toStdString();
    QTest::qWait(300); // a call on its way would arrive by now

    EXPECT_EQ(evaluate("seen[0]").toString(), "redefined") << "the page's world has an `app` only of its own";
    for (const char *who : {"page", "about:blank", "same origin", "srcdoc"}) {
        const QString expected =
            QStringLiteral("%1 app:object returned:hijacked qt:undefined event-sent").arg(QLatin1String(who));
        EXPECT_TRUE(evaluate("seen.indexOf('" + expected + "') >= 0").toBool())
            << who << ": " << evaluate("JSON.stringify(seen)").toString().toStdString();
    }
    EXPECT_EQ(messages.size(), 0);
    EXPECT_EQ(run.grid().cell(1, 2), "");
    EXPECT_TRUE(stored().isEmpty());

    // Our scripts still call ours, not the page's.
    evaluate("window.hijacked = false");
    browser->executeScript("app.setDataRow('甲', '', '乙路1号', '', '', ''); app.updateStep('9');");
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.size() >= 2; }, 5000));
    EXPECT_EQ(state().runStep, 9);
    EXPECT_EQ(run.grid().cell(1, 2), "甲");
    EXPECT_FALSE(evaluate("hijacked").toBool());
}

// Calls of our scripts reach the run in order; calls that break the rules do
// not, and get no "success".
TEST_F(AppBridgeTest, ScriptCallsReachTheRunInOrder) {
    state().dituType = 2;
    state().runStep = 1;
    state().runActive = true;
    state().currentCity = QStringLiteral("广州市");
    state().currentKeyword = QStringLiteral("餐饮");
    ASSERT_TRUE(loadPage("calls.html", "<!DOCTYPE html><html><body></body></html>"));
    QSignalSpy messages(browser->bridge(), &AppBridge::messageReceived);
    browser->executeScript(R"(window.returns = [
    app.updateStep(3),
    app.setDataRow("a", "b", "c"),
    app.updateStep("4", "5"),
    app.setSearchArea("广州市", "NA", "天河区", 113.36, "23.12"),
    app.updateStep("4"),
    app.setDataRow("甲", "", "乙路1号", "", "", ""),
    app.setSearchArea("广州市", "NA", "天河区", "113.36", "23.12"),
    app.checkPageEnd("上一页"),
    app.checkPageEnd(""),
    app.updateStep("6")
];
app = "overwritten";)");
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.size() >= 6; }, 10000));
    QTest::qWait(200); // nothing more may follow

    QStringList names;
    for (const QList<QVariant> &message : messages)
        names.append(message.first().toString());
    EXPECT_EQ(names, QStringList({"updateStep", "setDataRow", "setSearchArea", "checkPageEnd", "checkPageEnd",
                                  "updateStep"}));
    EXPECT_EQ(evaluateInAppWorld("JSON.stringify(returns)").toString(),
              R"([null,null,null,null,"success","success","success","success","success","success"])");
    EXPECT_EQ(evaluateInAppWorld("typeof app.updateStep").toString(), "function");
    EXPECT_EQ(evaluateInAppWorld("typeof app.setListId").toString(), "undefined") << "no script sends it";

    EXPECT_EQ(state().runStep, 6);
    EXPECT_EQ(state().sameContentCount, 10);
    EXPECT_EQ(state().searchAreaList, QStringList{"广州市@NA@天河区@113.36@23.12"});
    EXPECT_EQ(run.grid().cell(1, 2), "甲");
    EXPECT_EQ(run.grid().cell(1, 5), "乙路1号");
    EXPECT_EQ(run.grid().cell(1, 6), "广州市");
    EXPECT_EQ(run.grid().cell(1, 7), "餐饮 ");
}

// The AMap host page is ours: the map API's callbacks run among its own
// scripts and call the `app` put in there, which hands the calls over. The
// rules still hold, and a frame of that page gets nothing.
const QByteArray hostPage = R"(<!DOCTYPE html><html><head><meta charset="utf-8">
<script>window.returns = [app.updateStep("4"), app.updateStep(5), app.setDataRow("x")];</script>
</head><body><iframe srcdoc="<script>parent.frameSaw = typeof app</script>"></iframe></body></html>)";

TEST_F(AppBridgeTest, TheHostPageHandsItsCallsOver) {
    state().dituType = 1;
    state().runStep = 1;
    QFile file(workspace.filePath("cef_300_percent.pak"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(hostPage);
    file.close();
    QSignalSpy messages(browser->bridge(), &AppBridge::messageReceived);
    ASSERT_TRUE(load(QUrl::fromLocalFile(file.fileName()).toString()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty(); }, 5000));
    EXPECT_EQ(evaluate("JSON.stringify(returns)").toString(), R"(["success",null,null])");
    EXPECT_EQ(evaluate("frameSaw").toString(), "undefined");

    browser->executeHostPageScript("app.updateStep('8')");
    ASSERT_TRUE(messages.wait(5000));
    EXPECT_EQ(state().runStep, 8);
    EXPECT_EQ(messages.size(), 2);

    // Anywhere else a host-page script is dropped, and the page's own world has
    // no `app` to pass calls on.
    ASSERT_TRUE(loadPage("other.html", "<!DOCTYPE html><html><body></body></html>"));
    browser->executeHostPageScript("window.ran = true;");
    EXPECT_EQ(evaluate("typeof ran + '|' + typeof app").toString(), "undefined|undefined");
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
