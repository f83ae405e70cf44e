#include "SimServer.h"
#include "TestWorkspace.h"
#include "run/RunController.h"
#include "sources/ServiceEndpoints.h"
#include "startup/HeadlessSession.h"
#include "startup/SourceCheck.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A run without a window is the run on its own: neither a page-driving run nor
// the health check makes a single widget, yet both work.
TEST(HeadlessSession, ARunAndTheHealthCheckMakeNoWidget) {
    const QString key = QStringLiteral("HEADLESS-KEY-0001");
    SimServer sim({QStringLiteral("--key=") + key, QStringLiteral("--total=30")});
    ASSERT_TRUE(sim.isRunning()) << qPrintable(sim.error());
    TestWorkspace workspace;
    ServiceEndpoints::instance().setOverrideForAll(sim.baseUrl());
    ASSERT_TRUE(QApplication::allWidgets().isEmpty());

    HeadlessSession session;
    ASSERT_TRUE(session.open());
    RunInput input;
    input.source = SourceId::So360;
    input.cityText = QStringLiteral("珠海市");
    input.keywordText = QStringLiteral("餐饮");
    input.countyLevel = false;
    input.keys.insert(sourceNumber(SourceId::Tencent), {key});
    input.resume = ResumeChoice::Afresh;
    session.waitForFirstPage();
    session.run().caijiClick(input);
    ASSERT_TRUE(session.run().isRunning());
    bool widgetSeen = false;
    const bool ended = QTest::qWaitFor(
        [&] {
            widgetSeen = widgetSeen || !QApplication::allWidgets().isEmpty();
            return !session.run().isRunning();
        },
        240000);
    ASSERT_TRUE(ended) << "the run did not end";
    EXPECT_FALSE(widgetSeen);
    EXPECT_EQ(session.run().lastSummary().ending, QStringLiteral("已完成"));
    EXPECT_GT(session.run().lastSummary().accepted, 0);

    SourceCheck check(session, input, {SourceId::Tencent});
    check.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return check.outcomes().size() == 1; }, 120000));
    EXPECT_EQ(check.outcomes().first().kind, SourceCheckOutcome::Kind::Works)
        << qPrintable(check.outcomes().first().detail);
    EXPECT_TRUE(QApplication::allWidgets().isEmpty());
    ServiceEndpoints::instance().clearOverrides();
}

} // namespace
