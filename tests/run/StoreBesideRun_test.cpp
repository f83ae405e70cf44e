// A whole run on a shared store 100 ms away (50 ms each way through a delaying
// proxy): its start, every turn from one search to the next, the shared status
// and its stop go to the store's worker, and the window's thread is never held
// for a round trip.

#include "FakeRunView.h"
#include "PgTestHelpers.h"
#include "PostgresServer.h"
#include "TcpProxy.h"
#include "WindowThreadWatch.h"
#include "collect/RunContext.h"
#include "collect/RunState.h"
#include "run/RunController.h"
#include "sources/SourceDriver.h"
#include "store/RunStore.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int delayEachWayMs = 50;
constexpr int roundTripMs = 2 * delayEachWayMs;

// A source that finds three listings for each search at its first tick and
// ends it: the run's time goes to the store, not to a service.
class ThreeAtOnceDriver : public SourceDriver {
public:
    using SourceDriver::SourceDriver;
    SourceId id() const override { return SourceId::Tianditu; }
    bool readsThePage() const override { return false; }
    void tick() override {
        const RunState &state = m_run.state();
        if (state.currentCity.isEmpty())
            return;
        for (int i = 0; i < 3; ++i)
            m_run.addRowToTable(state.currentCity + state.currentKeyword + QString::number(i),
                                QStringLiteral("1390000%1%2").arg(m_run.state().currentCity.size()).arg(i),
                                QStringLiteral("路%1号").arg(i), state.currentCity,
                                state.currentKeyword + u' ', QString(), QString(), QString());
        m_run.commonCompletedQuery();
    }
};

class SharedStatusView : public FakeRunView {
public:
    void showSharedStatus(const QString &summary, const QStringList &) override { sharedSummary = summary; }
    QString sharedSummary;
};

class StoreBesideRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        PostgresServer &server = PostgresServer::shared();
        ASSERT_TRUE(server.error().isEmpty()) << qPrintable(server.error());
        database = databaseOf(server.createDatabase());
        near = server.tcpAddress(database);
        makeRunStore(near)->initDB();
        proxy = std::make_unique<TcpProxy>(server.tcpPort());
        ASSERT_TRUE(proxy->error().isEmpty()) << qPrintable(proxy->error());
        proxy->setDelay(delayEachWayMs);
        run = std::make_unique<RunController>(view, page, server.tcpAddress(database, proxy->port()));
        run->setSimulated(true);
        run->setDriver(std::make_unique<ThreeAtOnceDriver>(*run));
        view.source = sourceNumber(SourceId::Tianditu);
        view.cityText = QStringLiteral("甲城\n乙城\n丙城\n丁城");
        view.keywordText = QStringLiteral("餐饮\n酒店");
        // Typed places the division list does not know are searched whole.
        view.otherAnswer = true;
    }
    // The start button; the ticks come quickly so that the store's time shows.
    void click() {
        run->caijiClick(view.input());
        ASSERT_TRUE(QTest::qWaitFor([&] { return run->isRunning() || !view.messages.isEmpty(); }, 20000))
            << qPrintable(view.messages.join(u'\n'));
        run->timer().setInterval(20);
    }

    SharedStatusView view;
    FakePage page;
    QString database;
    QString near;
    std::unique_ptr<TcpProxy> proxy;
    std::unique_ptr<RunController> run;
};

TEST_F(StoreBesideRunTest, AWholeRunStartsTurnsAndEndsWithoutHoldingTheWindow) {
    QSignalSpy stopped(run.get(), &RunController::runStopped);
    WindowThreadWatch watch;
    click();
    ASSERT_TRUE(run->isRunning());
    // The click was answered at once, before the store could answer.
    ASSERT_FALSE(view.statusHistory.isEmpty());
    EXPECT_EQ(view.statusHistory.first(), qMakePair(0, QStringLiteral("正在读取共享库…")));
    ASSERT_TRUE(stopped.wait(60000)) << "the run never ended";
    // Eight searches, each ended and the next claimed; a round trip on the
    // window's thread would show as a stretch of at least roundTripMs.
    EXPECT_LT(watch.longestBusyMs(), roundTripMs / 2);
    ASSERT_TRUE(view.summary);
    EXPECT_TRUE(view.summary->completed) << qPrintable(view.summary->ending);
    EXPECT_EQ(view.summary->searchesDone, 8);
    EXPECT_EQ(view.summary->searchesLeft, 0);
    EXPECT_EQ(pgRows(near, QStringLiteral("SELECT count(*), count(DISTINCT title) FROM ditudata")),
              QStringList{QStringLiteral("24|24")});
    EXPECT_EQ(pgRows(near, QStringLiteral("SELECT count(*) FROM keywordMeta WHERE type=1 AND status<>3")),
              QStringList{QStringLiteral("0")});
}

TEST_F(StoreBesideRunTest, AStopInTheMiddleIsToldOnceAndLeavesTheRestToContinue) {
    QSignalSpy finished(run.get(), &RunController::searchFinished);
    QSignalSpy stopped(run.get(), &RunController::runStopped);
    click();
    ASSERT_TRUE(finished.wait(20000));
    WindowThreadWatch watch;
    run->stopBtnClick();
    // Asked again while the first is being put away: the same stop.
    run->stopBtnClick();
    EXPECT_FALSE(run->isRunning());
    ASSERT_TRUE(stopped.count() > 0 || stopped.wait(20000));
    QTest::qWait(5 * roundTripMs);
    EXPECT_EQ(stopped.count(), 1) << "the stop was told twice";
    EXPECT_LT(watch.longestBusyMs(), roundTripMs / 2);
    ASSERT_TRUE(view.summary);
    EXPECT_FALSE(view.summary->completed);
    const int done = view.summary->searchesDone;
    EXPECT_GE(done, 1);
    EXPECT_EQ(view.summary->searchesLeft, 8 - done);
    // What is left, the search in progress among it, waits for the next run.
    EXPECT_EQ(makeRunStore(near)->leftoverSearches(), 8 - done);
    EXPECT_EQ(pgRows(near, QStringLiteral("SELECT count(*) FROM ditudata")),
              QStringList{QString::number(view.summary->accepted)});
}

TEST_F(StoreBesideRunTest, ListingsTheStopCannotDecideMakeItAStopWithAnError) {
    QSignalSpy finished(run.get(), &RunController::searchFinished);
    QSignalSpy stopped(run.get(), &RunController::runStopped);
    click();
    ASSERT_TRUE(finished.wait(20000));
    run->timer().stop();
    // Everything accepted so far is written: only the page below is at stake.
    ASSERT_TRUE(QTest::qWaitFor([&] { return run->store().pendingCount() == 0; }, 20000));
    // The store can no longer be asked, and a page is still gathering when the stop comes.
    pgRows(near, QStringLiteral("ALTER TABLE ditudata RENAME TO ditudata_away"));
    run->addRowToTable(QStringLiteral("最后一页的店"), QStringLiteral("13912345678"), QStringLiteral("路9号"),
                       QStringLiteral("甲城"), QStringLiteral("餐饮 "), QString(), QString(), QString());
    run->stopBtnClick();
    ASSERT_TRUE(stopped.count() > 0 || stopped.wait(20000));
    ASSERT_TRUE(view.summary);
    EXPECT_FALSE(view.summary->completed);
    EXPECT_TRUE(view.summary->ending.startsWith(QStringLiteral("已停止：出错：")))
        << qPrintable(view.summary->ending);
    EXPECT_FALSE(run->lastError().isEmpty());
    pgRows(near, QStringLiteral("ALTER TABLE ditudata_away RENAME TO ditudata"));
}

TEST_F(StoreBesideRunTest, TheSharedStatusFillsInWhenTheStoreAnswers) {
    WindowThreadWatch watch;
    run->refreshStoredCount();
    EXPECT_TRUE(view.sharedSummary.isEmpty()) << "answered before the store could have";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.sharedSummary.isEmpty(); }, 20000));
    EXPECT_TRUE(view.sharedSummary.contains(QStringLiteral("共享"))) << qPrintable(view.sharedSummary);
    EXPECT_LT(watch.longestBusyMs(), roundTripMs / 2);
}

} // namespace
