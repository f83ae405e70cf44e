#include "SimServer.h"
#include "TestWorkspace.h"
#include "run/RunController.h"
#include "run/RunProgress.h"
#include "sources/ServiceEndpoints.h"
#include "startup/CommandLine.h"
#include "startup/HeadlessSession.h"
#include "ui/MessageBox.h"
#include "ui/TForm1.h"
#include "ui/TForm5.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A simulated Tencent run in the window, then 参数设置: the dialog shows the
// key's use as the run's summary does, the service's stated figure beside our
// own count of requests, although a simulated run writes nothing to the key book.
TEST(SettingsKeyUseWindow, TheSettingsDialogShowsTheKeyUseOfTheSummary) {
    const QString key = QStringLiteral("WINDOW-TENCENT-KEY-01");
    SimServer sim({QStringLiteral("--key=") + key, QStringLiteral("--tencent-limit=10000"),
                   QStringLiteral("--tencent-used=%1=180").arg(key), QStringLiteral("--total=17")});
    ASSERT_TRUE(sim.isRunning()) << qPrintable(sim.error());
    TestWorkspace workspace;
    QStringList messages;
    MessageBox::setHook([&](MessageBox::Kind, const QString &text) { messages.append(text); });
    MessageBox::setQuestionHook([](const QString &) { return true; });
    ServiceEndpoints::instance().setOverride(QStringLiteral("tencent"), sim.baseUrl());
    {
        TForm1 window;
        window.setSimulated(true);
        ASSERT_TRUE(window.FormCreate());
        window.show();
        CommandLineOptions options;
        options.source = 5;
        options.cities = {QStringLiteral("巴音郭楞蒙古自治州")};
        options.keywords = {QStringLiteral("餐饮"), QStringLiteral("装修")};
        options.key = key;
        window.fillInput(inputFromOptions(options));
        window.caijiClick();
        ASSERT_TRUE(window.controller().isRunning()) << qPrintable(messages.join('|'));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.controller().isRunning(); }, 60000));
        const RunSummary &summary = window.controller().lastSummary();
        ASSERT_EQ(summary.keyAllowances.size(), 1) << qPrintable(summaryText(summary));
        const KeyAllowance stated = summary.keyAllowances.first().allowance;
        ASSERT_EQ(stated.usedToday, 180 + sim.requestLog().size());
        const auto *summaryLabel =
            window.centralWidget()->findChild<QLabel *>(QStringLiteral("summaryLabel"));
        EXPECT_TRUE(summaryLabel->text().contains(allowanceText(stated))) << qPrintable(summaryLabel->text());

        TForm5 &dialog = window.settingsDialog();
        const auto *usage = dialog.findChild<QLabel *>(QStringLiteral("keyUsageLabel"));
        window.Button12Click();
        const QString expected =
            QStringLiteral("今日 WIND…：请求 %1 次，被拒 0 次；腾讯告知今日").arg(sim.requestLog().size()) +
            allowanceText(stated);
        EXPECT_TRUE(QTest::qWaitFor([&] { return usage->text() == expected; }, 10000))
            << "dialog: " << qPrintable(usage->text()) << "\nexpected: " << qPrintable(expected);
        dialog.hide();
    }
    ServiceEndpoints::instance().clearOverrides();
    MessageBox::setHook({});
    MessageBox::setQuestionHook({});
}

} // namespace
