// Intake on a shared store 100 ms away (50 ms each way through a delaying
// proxy): a page's listings cost the window's thread no round trip, and the
// store decides the page in about one.

#include "FakeRunView.h"
#include "PgTestHelpers.h"
#include "PostgresServer.h"
#include "TcpProxy.h"
#include "run/RunController.h"
#include "store/RunStore.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

constexpr int delayEachWayMs = 50;
constexpr int roundTripMs = 2 * delayEachWayMs;

class RemoteStoreIntakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        PostgresServer &server = PostgresServer::shared();
        ASSERT_TRUE(server.error().isEmpty()) << qPrintable(server.error());
        const QString database = databaseOf(server.createDatabase());
        makeRunStore(server.tcpAddress(database))->initDB();
        proxy = std::make_unique<TcpProxy>(server.tcpPort());
        ASSERT_TRUE(proxy->error().isEmpty()) << qPrintable(proxy->error());
        proxy->setDelay(delayEachWayMs);
        run = std::make_unique<RunController>(view, page, server.tcpAddress(database, proxy->port()));
    }

    // A page of listings handed in one by one, as a fetch worker does; how long the window's thread spent.
    qint64 offerPage(int first, int count) {
        QElapsedTimer spent;
        spent.start();
        for (int i = first; i < first + count; ++i)
            run->addRowToTable(QStringLiteral("店%1").arg(i),
                               QStringLiteral("1380000%1").arg(i, 4, 10, QLatin1Char('0')),
                               QStringLiteral("路%1").arg(i), QStringLiteral("北京市"),
                               QStringLiteral("餐饮 "), QString(), QString(), QString());
        return spent.elapsed();
    }

    // Waits until the intake has decided `decided` listings; the longest gap
    // between two turns of the window's loop meanwhile goes to longestGapMs.
    bool waitForDecided(qint64 decided, int timeoutMs, qint64 &longestGapMs) {
        QElapsedTimer sinceTurn;
        sinceTurn.start();
        longestGapMs = 0;
        QTimer turns;
        QObject::connect(&turns, &QTimer::timeout,
                         [&] { longestGapMs = std::max(longestGapMs, sinceTurn.restart()); });
        turns.start(5);
        return QTest::qWaitFor(
            [&] { return run->intake().acceptedTotal() + run->intake().duplicateTotal() >= decided; },
            timeoutMs);
    }

    FakeRunView view;
    FakePage page;
    std::unique_ptr<TcpProxy> proxy;
    std::unique_ptr<RunController> run;
};

TEST_F(RemoteStoreIntakeTest, APageIsDecidedInAboutOneRoundTripWithoutHoldingTheWindow) {
    constexpr int page = 20;
    // The first page opens the connection as well.
    EXPECT_LT(offerPage(0, page), roundTripMs) << "the window's thread waited for the store";
    qint64 gapMs = 0;
    ASSERT_TRUE(waitForDecided(page, 20 * page * roundTripMs, gapMs));
    EXPECT_EQ(run->intake().acceptedTotal(), page);
    EXPECT_LT(gapMs, roundTripMs) << "the window's loop stood still while the store was asked";

    // The next page: five of the first again and fifteen new ones.
    QElapsedTimer decided;
    decided.start();
    EXPECT_LT(offerPage(page - 5, page), roundTripMs) << "the window's thread waited for the store";
    ASSERT_TRUE(waitForDecided(2 * page, 20 * page * roundTripMs, gapMs));
    // One round trip and the intake's gathering; one a listing would be 20.
    EXPECT_LT(decided.elapsed(), 4 * roundTripMs);
    EXPECT_LT(gapMs, roundTripMs);
    EXPECT_EQ(run->intake().acceptedTotal(), page + page - 5);
    EXPECT_EQ(run->intake().duplicateTotal(), 5);

    // Everything accepted reaches the store.
    EXPECT_TRUE(run->store().tryFlush().isNull());
    EXPECT_EQ(run->dbconn().storedListingCount(), page + page - 5);
}

} // namespace
