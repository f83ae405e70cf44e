// Whole headless runs whose store is a PostgreSQL database (--store): the same
// listings as a run on dwz.db, exports from the shared store, and a clear exit
// when the store cannot be reached.

#include "HeadlessRun.h"
#include "PgTestHelpers.h"
#include "PostgresServer.h"
#include "SimServer.h"
#include "TcpProxy.h"

#include "store/PgConnection.h"
#include "store/PgRunStore.h"
#include "store/RunStore.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <vector>

namespace {

const QStringList tiandituRun = {QStringLiteral("--simulate"), QStringLiteral("--source=G"),
                                 QStringLiteral("--city=广州市"), QStringLiteral("--keyword=餐饮")};

class SharedStoreRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PostgresServer::shared().error().isEmpty())
            << qPrintable(PostgresServer::shared().error());
        address = PostgresServer::shared().createDatabase();
    }

    QString address;
};

TEST_F(SharedStoreRunTest, ARunKeepsInTheSharedStoreWhatItKeepsInDwzDb) {
    HeadlessRun onFile;
    const QStringList expected = onFile.run(tiandituRun);
    ASSERT_EQ(onFile.exitCode, 0) << qPrintable(onFile.output);
    ASSERT_FALSE(expected.isEmpty());

    HeadlessRun shared;
    const QString csv = shared.dir.filePath(QStringLiteral("out.csv"));
    const QStringList onOwnFile = shared.run(
        tiandituRun + QStringList{QStringLiteral("--store"), address, QStringLiteral("--export"), csv});
    EXPECT_EQ(shared.exitCode, 0) << qPrintable(shared.output);
    EXPECT_EQ(shared.lines(QStringLiteral("[0] 已完成")), 1) << qPrintable(shared.output);
    EXPECT_EQ(storedListingRows(address), expected);
    EXPECT_TRUE(onOwnFile.isEmpty()) << "nothing goes to dwz.db";
    const std::unique_ptr<RunStore> store = makeRunStore(address);
    EXPECT_EQ(store->leftoverSearches(), 0);
    ASSERT_TRUE(store->loadRunParameters());
    EXPECT_EQ(store->loadRunParameters()->cities, QStringList{QStringLiteral("广州市")});
    QFile exported(csv);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly)) << qPrintable(shared.output);
    EXPECT_EQ(exported.readAll().count('\n'), expected.size() + 1) << "a header and every listing";

    // Another instance joins the run the store holds: here the whole of it again.
    PgConnection(address).exec(QStringLiteral("DELETE FROM ditudata"));
    PgConnection(address).exec(QStringLiteral("UPDATE keywordMeta SET status=1, taken_by=NULL WHERE type=1"));
    HeadlessRun joined;
    // --source G only keeps the simulator's Tencent key from being given to the stored Tianditu run.
    joined.run({QStringLiteral("--simulate"), QStringLiteral("--source=G"), QStringLiteral("--store"),
                address, QStringLiteral("--join")});
    EXPECT_EQ(joined.exitCode, 0) << qPrintable(joined.output);
    EXPECT_EQ(storedListingRows(address), expected);
    EXPECT_EQ(store->leftoverSearches(), 0);

    // --status tells where the run stands and what each instance did.
    const QString searches = PgConnection(address)
                                 .exec(QStringLiteral("SELECT count(*) FROM keywordMeta WHERE type=1"))
                                 .text(0, 0);
    HeadlessRun status;
    status.run({QStringLiteral("--store"), address, QStringLiteral("--status")});
    EXPECT_EQ(status.exitCode, 0) << qPrintable(status.output);
    EXPECT_TRUE(
        status.printed.contains(QStringLiteral("搜索已完成 %1 项，待采集 0 项，进行中 0 项").arg(searches)))
        << qPrintable(status.printed);
    EXPECT_TRUE(status.printed.contains(
        QStringLiteral("：完成搜索 %1 项，采集 %2 条，最后活动 ").arg(searches).arg(expected.size())))
        << "the instance that joined" << qPrintable(status.printed);

    // An export on its own reads the shared store as well.
    HeadlessRun exportOnly;
    const QString again = exportOnly.dir.filePath(QStringLiteral("again.csv"));
    exportOnly.run({QStringLiteral("--store"), address, QStringLiteral("--export"), again});
    EXPECT_EQ(exportOnly.exitCode, 0) << qPrintable(exportOnly.output);
    QFile second(again);
    ASSERT_TRUE(second.open(QIODevice::ReadOnly)) << qPrintable(exportOnly.output);
    EXPECT_EQ(second.readAll().count('\n'), expected.size() + 1);
}

TEST_F(SharedStoreRunTest, AStoreThatCannotBeReachedEndsTheRunWithOneLineAndStatus2) {
    PostgresServer &server = PostgresServer::shared();
    const QString database = address.section(QLatin1Char('/'), 3).section(QLatin1Char('?'), 0, 0);
    const QStringList unreachable = {
        server.address(database, QStringLiteral("postgres"), QStringLiteral("s3cret-wrong")),
        server.address(QStringLiteral("nosuchdb")),
        QStringLiteral("postgresql://postgres:s3cret@/q?host=") + server.socketFolder() +
            QStringLiteral("/none"),
    };
    for (const QString &store : unreachable) {
        for (const QStringList &arguments :
             {tiandituRun + QStringList{QStringLiteral("--store"), store},
              QStringList{QStringLiteral("--store"), store, QStringLiteral("--export"),
                          QStringLiteral("x.csv")}}) {
            HeadlessRun headless;
            headless.run(arguments, 60000);
            EXPECT_EQ(headless.exitCode, 2) << qPrintable(headless.output);
            EXPECT_EQ(headless.lines(QStringLiteral("无法连接共享库（")), 1) << qPrintable(headless.output);
            EXPECT_FALSE(headless.output.contains(QStringLiteral("s3cret"))) << qPrintable(headless.output);
            EXPECT_FALSE(headless.printed.contains(QStringLiteral("s3cret"))) << qPrintable(headless.printed);
        }
    }
}

TEST_F(SharedStoreRunTest, NeitherANewRunNorAClearPullsTheWorkListFromInstancesAtWork) {
    // Another instance is at work: it holds a search and kept a listing.
    PgRunStore other(address);
    other.initDB();
    other.addKeyword(7, {QStringLiteral("广州市@@@天河区@@@餐饮"), QStringLiteral("广州市@@@越秀区@@@餐饮")},
                     {});
    ASSERT_TRUE(takeNextKeyword(other));
    PgConnection(address).exec(QStringLiteral("INSERT INTO ditudata(title) VALUES('店A')"));
    const auto unchanged = [&] {
        EXPECT_EQ(other.storedListingCount(), 1);
        EXPECT_EQ(other.leftoverSearches(), 2);
    };

    for (const QStringList &extra : {QStringList{}, QStringList{QStringLiteral("--clear")}}) {
        HeadlessRun refused;
        refused.run(tiandituRun + QStringList{QStringLiteral("--store"), address} + extra);
        EXPECT_EQ(refused.exitCode, 2) << "a refused start" << qPrintable(refused.output);
        EXPECT_EQ(refused.lines(QStringLiteral("中另有实例正在采集（1 个搜索进行中）")), 1)
            << qPrintable(refused.output);
        unchanged();
    }

    // Once its lease has run out (the instance died), the store is free again.
    PgConnection(address).exec(
        QStringLiteral("UPDATE keywordMeta SET lease_until = now() - interval '1 second'"));
    HeadlessRun cleared;
    const QStringList expected = HeadlessRun().run(tiandituRun);
    cleared.run(tiandituRun + QStringList{QStringLiteral("--store"), address, QStringLiteral("--clear")});
    EXPECT_EQ(cleared.exitCode, 0) << qPrintable(cleared.output);
    EXPECT_EQ(storedListingRows(address), expected);
}

// A planner dies (SIGKILL) right after it took the only search of its work
// list; an instance that joins then waits for the lease to run out, takes the
// search over and finishes the run.
TEST_F(SharedStoreRunTest, AJoinWaitsForAKilledPlannersOnlySearchAndTakesItOver) {
    const ShortLease lease("10");
    const QStringList expected = HeadlessRun().run(tiandituRun);
    ASSERT_FALSE(expected.isEmpty());
    HeadlessRun planner;
    planner.killWhen = [](const QString &output) {
        return output.contains(QStringLiteral("getKeyword= "));
    };
    planner.run(tiandituRun + QStringList{QStringLiteral("--store"), address});
    ASSERT_TRUE(planner.killed) << qPrintable(planner.output);
    ASSERT_EQ(pgRows(address, QStringLiteral("SELECT status FROM keywordMeta WHERE type=1")),
              QStringList{"2"})
        << "it died holding the search";

    HeadlessRun joined;
    QElapsedTimer clock;
    clock.start();
    joined.run({QStringLiteral("--simulate"), QStringLiteral("--source=G"), QStringLiteral("--store"),
                address, QStringLiteral("--join")});
    EXPECT_EQ(joined.exitCode, 0) << qPrintable(joined.output);
    EXPECT_EQ(joined.lines(QStringLiteral("[0] 已完成")), 1) << qPrintable(joined.output);
    EXPECT_EQ(storedListingRows(address), expected);
    EXPECT_EQ(PgRunStore(address).leftoverSearches(), 0);
    std::printf("the join ended %lld ms after it started\n", clock.elapsed());
}

// Two planners started at the same instant over a slow link: one work list and
// one run, never one planner's list wiped by the other's; a planner that finds
// the other at work is refused (exit 2).
TEST_F(SharedStoreRunTest, TwoPlannersStartedTogetherLeaveOneWorkListAndOneRun) {
    const QStringList expected = HeadlessRun().run(tiandituRun);
    ASSERT_FALSE(expected.isEmpty());
    TcpProxy link(PostgresServer::shared().tcpPort());
    ASSERT_TRUE(link.error().isEmpty()) << qPrintable(link.error());
    link.setDelay(30);
    const QString distant = PostgresServer::shared().tcpAddress(databaseOf(address), link.port());
    // Both are held at their first write to the work list and let go at once,
    // so that they meet there rather than a process start apart.
    PgRunStore(address).initDB();
    PgConnection gate(address);
    gate.exec(QStringLiteral("BEGIN"));
    gate.exec(QStringLiteral("LOCK TABLE keywordMeta IN ACCESS EXCLUSIVE MODE"));
    std::array<HeadlessRun, 2> planners;
    for (HeadlessRun &planner : planners)
        planner.start(tiandituRun + QStringList{QStringLiteral("--store"), distant});
    const QDeadlineTimer held(4000);
    while (
        !held.hasExpired() &&
        PgConnection(address)
                .exec(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' "
                                     "AND datname = current_database()"))
                .integer(0, 0) < 2) {
        for (HeadlessRun &planner : planners)
            planner.poll(20);
    }
    gate.exec(QStringLiteral("ROLLBACK"));
    const QDeadlineTimer deadline(180000);
    for (bool running = true; running && !deadline.hasExpired();) {
        running = false;
        for (HeadlessRun &planner : planners)
            running = planner.poll(50) || running;
    }
    for (HeadlessRun &planner : planners) {
        planner.wait(1000);
        EXPECT_TRUE(planner.exitCode == 0 || planner.exitCode == 2) << qPrintable(planner.output);
        if (planner.exitCode == 2) {
            EXPECT_EQ(planner.lines(QStringLiteral("中另有实例正在采集（")), 1) << qPrintable(planner.output);
        }
    }
    EXPECT_TRUE(planners[0].exitCode == 0 || planners[1].exitCode == 0) << "one of them ran";
    std::printf("the planners ended with %d and %d\n", planners[0].exitCode, planners[1].exitCode);
    EXPECT_EQ(pgRows(address, QStringLiteral("SELECT keyword, status FROM keywordMeta WHERE type=1")),
              QStringList{QStringLiteral("广州市@@@@@@餐饮|3")})
        << "one work list, done";
    EXPECT_EQ(storedListingRows(address), expected);
}

// A password in the address, in any form, is never printed: not in the
// messages of a run, of --status or of --export, not in a log line, not in
// libpq's own messages. A password on the command line is warned about.
TEST_F(SharedStoreRunTest, NoFormOfAPasswordInTheAddressIsEverPrinted) {
    PostgresServer &server = PostgresServer::shared();
    const QString database = databaseOf(address);
    const QString role = QStringLiteral("qvq_") + database;
    PgConnection admin(address);
    admin.exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'Pa?ss#Word9'").arg(role));
    admin.exec(QStringLiteral("ALTER DATABASE %1 OWNER TO %2").arg(database, role));
    const QString where = QStringLiteral("host=%1&port=%2").arg(server.socketFolder()).arg(server.tcpPort());
    const QString prefix = QStringLiteral("postgresql://") + role;
    const QString path = QLatin1Char('/') + database + QLatin1Char('?') + where;
    const QStringList meant = {QStringLiteral("Pa?ss#Word9"), QStringLiteral("ss#Word9")};
    const QStringList encoded = {QStringLiteral("Pa%3Fss%23Word9"), QStringLiteral("ss%23Word9")};
    struct Case {
        const char *what;
        QString address;
        bool reachable;
        QStringList passwords;
    };
    const Case cases[] = {
        {"user:password@ holding ? and #", prefix + QStringLiteral(":Pa?ss#Word9@") + path, true, meant},
        {"user:password@ percent-encoded", prefix + QStringLiteral(":Pa%3Fss%23Word9@") + path, true,
         meant + encoded},
        {"?password=", prefix + QLatin1Char('@') + path + QStringLiteral("&password=Pa%3Fss%23Word9"), true,
         meant + encoded},
        {"?pass%77ord=", prefix + QLatin1Char('@') + path + QStringLiteral("&pass%77ord=Pa%3Fss%23Word9"),
         true, meant + encoded},
        {"a percent escape libpq refuses",
         prefix + QStringLiteral(":Pa%zzss%23Word9@") + path,
         false,
         {QStringLiteral("Pa%zzss"), QStringLiteral("zzss%23Word9")}},
        {"a wrong password",
         prefix + QStringLiteral(":Wr0ng?Pass#9@") + path,
         false,
         {QStringLiteral("Wr0ng?Pass#9"), QStringLiteral("Pass#9")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QList<QStringList> commands = {
            tiandituRun + QStringList{QStringLiteral("--store"), c.address},
            {QStringLiteral("--store"), c.address, QStringLiteral("--status")},
            {QStringLiteral("--store"), c.address, QStringLiteral("--export"), QStringLiteral("out.csv")},
        };
        for (const QStringList &command : commands) {
            HeadlessRun run;
            run.run(command, 60000);
            EXPECT_EQ(run.exitCode, c.reachable ? 0 : 2) << qPrintable(run.output);
            EXPECT_EQ(run.lines(QStringLiteral("警告：命令行中的密码对本机其他用户可见（ps）")), 1)
                << qPrintable(run.output);
            for (const QString &password : c.passwords) {
                EXPECT_FALSE(run.output.contains(password)) << qPrintable(run.output);
                EXPECT_FALSE(run.printed.contains(password)) << qPrintable(run.printed);
            }
        }
    }
}

// One run of the simulator's Tencent service, planned by one instance and
// shared with others, each with a key of its own (the service paces each key).
class SharedTencentRunTest : public SharedStoreRunTest {
protected:
    void SetUp() override {
        SharedStoreRunTest::SetUp();
        ASSERT_TRUE(sim.isRunning()) << qPrintable(sim.error());
    }

    QStringList planning(const QString &store, const QString &key) const {
        QStringList arguments = {QStringLiteral("--source=E"),
                                 QStringLiteral("--service=tencent=") + sim.baseUrl(),
                                 QStringLiteral("--key=") + key,
                                 QStringLiteral("--keyword=餐饮"),
                                 QStringLiteral("--keyword=装修"),
                                 QStringLiteral("--store"),
                                 store};
        for (const QString &city : cities)
            arguments << QStringLiteral("--city=") + city;
        return arguments;
    }
    QStringList joining(const QString &store, const QString &key) const {
        return {QStringLiteral("--source=E"),
                QStringLiteral("--service=tencent=") + sim.baseUrl(),
                QStringLiteral("--key=") + key,
                QStringLiteral("--store"),
                store,
                QStringLiteral("--join")};
    }

    // Starts the planner, then the others once its work list is in the store.
    void startThree(std::array<HeadlessRun, 3> &runs, const QString &store) {
        runs[0].start(planning(store, keys[0]));
        const QDeadlineTimer deadline(60000);
        while (searchesListed(store) == 0 && !deadline.hasExpired() && runs[0].poll(100)) {
        }
        ASSERT_GT(searchesListed(store), 0) << qPrintable(runs[0].outputSoFar());
        for (int i = 1; i < 3; ++i)
            runs[i].start(joining(store, keys[i]));
    }

    static qint64 searchesListed(const QString &store) {
        try {
            return PgConnection(store)
                .exec(QStringLiteral("SELECT count(*) FROM keywordMeta WHERE type=1"))
                .integer(0, 0);
        } catch (const StoreException &) {
            return 0; // not made yet
        }
    }

    // Polls the runs in turn until every one has ended.
    static void waitForAll(const std::vector<HeadlessRun *> &runs, int timeoutMs = 300000) {
        const QDeadlineTimer deadline(timeoutMs);
        bool anyRunning = true;
        while (anyRunning && !deadline.hasExpired()) {
            anyRunning = false;
            for (HeadlessRun *run : runs)
                anyRunning = run->poll(30) || anyRunning;
        }
        for (HeadlessRun *run : runs)
            run->wait(1000);
    }

    // The listings one instance alone stores for the run, and how long it takes.
    QStringList runAlone(qint64 *elapsedMs) {
        const QString store = PostgresServer::shared().createDatabase();
        HeadlessRun alone;
        QElapsedTimer clock;
        clock.start();
        alone.run(planning(store, keys[0]), 300000);
        *elapsedMs = clock.elapsed();
        EXPECT_EQ(alone.exitCode, 0) << qPrintable(alone.output);
        return storedListingRows(store);
    }

    QStringList cities = {QStringLiteral("广州市"), QStringLiteral("深圳市")};
    const std::array<QString, 3> keys = {QStringLiteral("SHARED-KEY-ONE-0001"),
                                         QStringLiteral("SHARED-KEY-TWO-0002"),
                                         QStringLiteral("SHARED-KEY-THREE-03")};
    SimServer sim{{QStringLiteral("--key=") + keys[0], QStringLiteral("--key=") + keys[1],
                   QStringLiteral("--key=") + keys[2], QStringLiteral("--total=45")}};
};

TEST_F(SharedTencentRunTest, ThreeInstancesStoreWhatOneStoresEachListingOnceInLessTime) {
    qint64 aloneMs = 0;
    const QStringList expected = runAlone(&aloneMs);
    ASSERT_FALSE(expected.isEmpty());
    ASSERT_EQ(QStringList(expected).removeDuplicates(), 0) << "the simulator's listings differ";

    std::array<HeadlessRun, 3> runs;
    QElapsedTimer clock;
    clock.start();
    startThree(runs, address);
    waitForAll({&runs[0], &runs[1], &runs[2]});
    for (HeadlessRun &run : runs) {
        EXPECT_EQ(run.exitCode, 0) << qPrintable(run.output);
        EXPECT_EQ(run.lines(QStringLiteral("[0] 已完成")), 1) << qPrintable(run.output);
    }
    const qint64 threeMs = clock.elapsed();
    EXPECT_EQ(storedListingRows(address), expected);
    const SharedRunStatus status = PgRunStore(address).status();
    EXPECT_EQ(status.pending + status.taken, 0);
    ASSERT_EQ(status.instances.size(), 3);
    for (const InstanceActivity &instance : status.instances)
        EXPECT_GT(instance.searchesDone, 0) << "every instance did a part: " << qPrintable(instance.id);
    // The service's pace per key sets the time, so three keys go about three
    // times as fast; the bound leaves room for a loaded machine.
    EXPECT_LT(threeMs, aloneMs * 3 / 4);
    std::printf("one instance: %lld ms, three: %lld ms, %lld listings\n", aloneMs, threeMs,
                qint64(expected.size()));
    RecordProperty("aloneMs", int(aloneMs));
    RecordProperty("threeMs", int(threeMs));
}

TEST_F(SharedTencentRunTest, AKilledInstancesSearchIsTakenOverOnceItsLeaseRunsOut) {
    cities = {QStringLiteral("广州市")};
    qint64 aloneMs = 0;
    const QStringList expected = runAlone(&aloneMs);
    ASSERT_FALSE(expected.isEmpty());

    std::array<HeadlessRun, 3> runs;
    startThree(runs, address);
    // The second instance dies, never to come back, just after it took its second search.
    HeadlessRun &victim = runs[1];
    QString heldAtDeath;
    const QDeadlineTimer deadline(120000);
    while (!victim.killed && !deadline.hasExpired()) {
        for (HeadlessRun &run : runs)
            run.poll(10);
        if (victim.outputSoFar().count(QStringLiteral("getKeyword= ")) >= 2)
            victim.kill();
    }
    ASSERT_TRUE(victim.killed) << qPrintable(victim.outputSoFar());
    const PgResult held = PgConnection(address).exec(
        QStringLiteral("SELECT keyword FROM keywordMeta WHERE type=1 AND status=2 AND taken_by LIKE ?"),
        {QStringLiteral("%/") + QString::number(victim.processId()) + QStringLiteral("/%")});
    ASSERT_EQ(held.rows(), 1) << "the killed instance held a search";
    heldAtDeath = held.text(0, 0);

    QElapsedTimer clock;
    clock.start();
    waitForAll({&runs[0], &runs[2]});
    for (HeadlessRun *run : {&runs[0], &runs[2]}) {
        EXPECT_EQ(run->exitCode, 0) << qPrintable(run->output);
        // Each waits for the dead one's lease, and says so when the count changes only.
        EXPECT_GE(run->lines(QStringLiteral("[0] 等待其他实例：还有 ")), 1) << qPrintable(run->output);
        EXPECT_LE(run->lines(QStringLiteral("[0] 等待其他实例：还有 ")), 3) << qPrintable(run->output);
    }
    EXPECT_EQ(storedListingRows(address), expected) << "the full set, each listing once";
    EXPECT_EQ(PgRunStore(address).leftoverSearches(), 0);
    const PgResult doneBy = PgConnection(address).exec(
        QStringLiteral("SELECT taken_by FROM keywordMeta WHERE type=1 AND keyword=?"), {heldAtDeath});
    EXPECT_FALSE(doneBy.text(0, 0).contains(QStringLiteral("/%1/").arg(victim.processId())))
        << "another instance did the search";
    std::printf("the others ended %lld ms after the kill\n", clock.elapsed());
}

TEST_F(SharedTencentRunTest, AStoreThatGoesAwayStopsTheInstanceAndAResumedRunStillGetsTheFullSet) {
    cities = {QStringLiteral("广州市")};
    qint64 aloneMs = 0;
    const QStringList expected = runAlone(&aloneMs);
    ASSERT_FALSE(expected.isEmpty());

    PostgresServer &server = PostgresServer::shared();
    HeadlessRun run;
    run.start(planning(address, keys[0]));
    const QDeadlineTimer deadline(120000);
    while (run.poll(100) && !deadline.hasExpired() &&
           run.outputSoFar().count(QStringLiteral("getKeyword= ")) < 4) {
    }
    ASSERT_TRUE(server.stopServer()) << qPrintable(server.error());
    run.wait(60000);
    ASSERT_TRUE(server.startServer()) << qPrintable(server.error());
    EXPECT_TRUE(run.exitedNormally) << qPrintable(run.output);
    EXPECT_EQ(run.exitCode, 1) << qPrintable(run.output);
    EXPECT_FALSE(run.output.contains(QStringLiteral("已完成"))) << qPrintable(run.output);
    EXPECT_EQ(run.lines(QStringLiteral("[0] 已停止：出错：与共享库（postgresql://postgres@/")), 1)
        << qPrintable(run.output);
    EXPECT_FALSE(run.output.contains(server.password())) << qPrintable(run.output);

    // Every search marked done kept its listings: going on gives the whole set once.
    HeadlessRun resumed;
    resumed.run(joining(address, keys[1]), 300000);
    EXPECT_EQ(resumed.exitCode, 0) << qPrintable(resumed.output);
    EXPECT_EQ(storedListingRows(address), expected);
}

// An instance out of touch longer than its lease (a stalled machine) finds its
// search taken over at its next renewal: it leaves it to the new holder and
// goes on with the next, and the run still ends with every search done.
TEST_F(SharedTencentRunTest, AnInstanceWhoseSearchWasTakenOverMovesOn) {
    cities = {QStringLiteral("广州市")};
    // A key that may ask once a second: the instance's searches outlast the
    // first renewals, as on a slow machine.
    ASSERT_TRUE(sim.configure(QStringLiteral("tencent-qps"), QStringLiteral("1")).isEmpty());
    HeadlessRun run;
    QStringList arguments = planning(address, keys[0]);
    arguments.removeAll(QStringLiteral("--keyword=装修"));
    run.start(arguments);
    QElapsedTimer clock;
    clock.start();
    const QString lost = QStringLiteral("租约已过期，已由其他实例接手，本实例改做下一个搜索");
    // Past the first renewals' reach, every search the instance takes is taken
    // from it, with a short lease, until it notices.
    while (run.poll(20) && clock.elapsed() < 120000 && !run.outputSoFar().contains(lost)) {
        if (clock.elapsed() > 11000)
            PgConnection(address).exec(QStringLiteral(
                "UPDATE keywordMeta SET taken_by='elsewhere', lease_until=now() + interval '2 seconds' "
                "WHERE type=1 AND status=2 AND taken_by <> 'elsewhere'"));
    }
    run.wait(180000);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.output);
    EXPECT_GE(run.lines(lost), 1) << qPrintable(run.output);
    EXPECT_EQ(run.lines(QStringLiteral("[0] 已完成")), 1) << qPrintable(run.output);
    EXPECT_EQ(PgRunStore(address).leftoverSearches(), 0) << "the searches taken from it were done after all";
    const QStringList stored = storedListingRows(address);
    EXPECT_EQ(QStringList(stored).removeDuplicates(), 0);
}

} // namespace
