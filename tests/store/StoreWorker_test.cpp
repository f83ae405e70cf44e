// The store worker's jobs on the run's store: on a thread of its own they are
// answered in the order sent, on the owner's thread, without holding it; in
// line they are answered before the call returns, as any call of the window's
// thread on dwz.db.

#include "PgTestHelpers.h"
#include "PostgresServer.h"
#include "TcpProxy.h"
#include "TestWorkspace.h"
#include "store/ListingStore.h"
#include "store/RunStore.h"
#include "store/StoreException.h"
#include "store/StoreWorker.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace {

constexpr int delayEachWayMs = 50;

TEST(StoreWorker, OnItsOwnThreadJobsAreAnsweredInOrderOnTheOwnersThreadWithoutHoldingIt) {
    PostgresServer &server = PostgresServer::shared();
    ASSERT_TRUE(server.error().isEmpty()) << qPrintable(server.error());
    const QString database = databaseOf(server.createDatabase());
    makeRunStore(server.tcpAddress(database))->initDB();
    TcpProxy proxy(server.tcpPort());
    ASSERT_TRUE(proxy.error().isEmpty()) << qPrintable(proxy.error());
    proxy.setDelay(delayEachWayMs);
    const std::unique_ptr<RunStore> runStore = makeRunStore(server.tcpAddress(database, proxy.port()));
    runStore->addKeyword(1, {QStringLiteral("甲城@@@@@@餐饮"), QStringLiteral("乙城@@@@@@餐饮")}, {});
    StoreWorker worker([&] { return std::make_unique<ListingStore>(*runStore); }, *runStore,
                       StoreWorker::Placement::OwnThread);

    QStringList answers;
    QList<QThread *> answeredOn;
    const auto note = [&](const QString &what) {
        answers.append(what);
        answeredOn.append(QThread::currentThread());
    };
    const auto failed = [&](const QString &why) {
        note(QStringLiteral("failed: ") + why);
    };
    QElapsedTimer sent;
    sent.start();
    worker.ask<std::optional<QStringList>>([](RunStore &store) { return takeNextKeyword(store); },
                                           [&](const std::optional<QStringList> &entry) {
                                               note(entry ? entry->value(0) : QStringLiteral("none"));
                                           },
                                           failed);
    worker.ask<int>([](RunStore &) -> int { throw StoreException("连接已断开"); },
                    [&](int) { note(QStringLiteral("no failure")); }, failed);
    worker.ask<int>([](RunStore &store) { return store.leftoverSearches(); },
                    [&](int left) { note(QStringLiteral("left %1").arg(left)); }, failed);
    // Three jobs of several round trips each were sent in less than one.
    EXPECT_LT(sent.elapsed(), delayEachWayMs);
    EXPECT_TRUE(answers.isEmpty()) << "answered before the store could have";
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 3; }, 20000));
    EXPECT_EQ(answers, (QStringList{QStringLiteral("甲城@@@@@@餐饮"), QStringLiteral("failed: 连接已断开"),
                                    QStringLiteral("left 2")}));
    for (QThread *thread : answeredOn)
        EXPECT_EQ(thread, QThread::currentThread());
    // The worker's connection is its own, as the same instance: the owner's
    // store sees the search it took as this instance's.
    EXPECT_EQ(
        pgRows(server.tcpAddress(database),
               QStringLiteral("SELECT keyword FROM keywordMeta WHERE status=2 AND taken_by IS NOT NULL")),
        QStringList{QStringLiteral("甲城@@@@@@餐饮")});
    runStore->returnTakenKeywords();
    EXPECT_EQ(pgRows(server.tcpAddress(database),
                     QStringLiteral("SELECT count(*) FROM keywordMeta WHERE status=2")),
              QStringList{QStringLiteral("0")});
}

TEST(StoreWorker, InLineJobsAreAnsweredBeforeTheCallReturnsAndRaiseToTheCaller) {
    TestWorkspace workspace;
    const std::unique_ptr<RunStore> runStore = makeRunStore(workspace.databasePath());
    runStore->initDB();
    runStore->addKeyword(1, {QStringLiteral("甲城@@@@@@餐饮")}, {});
    StoreWorker worker([&] { return std::make_unique<ListingStore>(*runStore); }, *runStore,
                       StoreWorker::Placement::Inline);
    int left = -1;
    worker.ask<int>([](RunStore &store) { return store.leftoverSearches(); }, [&](int n) { left = n; },
                    [](const QString &) {});
    EXPECT_EQ(left, 1);
    bool failedCalled = false;
    EXPECT_THROW(worker.ask<int>([](RunStore &) -> int { throw StoreException("database is locked"); },
                                 [](int) {}, [&](const QString &) { failedCalled = true; }),
                 StoreException);
    EXPECT_FALSE(failedCalled);
}

} // namespace
