// What only a store shared by several instances does: addresses with passwords,
// connection failures, searches taken by one instance and not another, and a
// server that drops the connection.

#include "PgTestHelpers.h"
#include "PostgresServer.h"
#include "TcpProxy.h"

#include "run/StoreOpening.h"
#include "store/ListingStore.h"
#include "store/PgConnection.h"
#include "store/PgRunStore.h"
#include "store/StoreAddress.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>
#include <gtest/gtest.h>
#include <thread>

namespace {

// The entry of the search taken next; empty when none is taken.
QString takeNext(RunStore &store) {
    const std::optional<QStringList> entry = takeNextKeyword(store);
    return entry ? entry->value(0) : QString();
}

StoredListing listingTitled(const QString &title, const QString &mobile = QStringLiteral("13800000000")) {
    StoredListing l;
    l.createTime = QStringLiteral("2026-12-12 10:00:00");
    l.title = title;
    l.mobile = mobile;
    l.address = QStringLiteral("中山路1号");
    l.dedupKey = dedupKey(DedupRule::WholeRecord, l.title, l.address, l.mobile, l.phone);
    return l;
}

// Every form an address can carry a password in, read as libpq reads it.
TEST(StoreAddressTest, APasswordIsNeverShown) {
    struct Case {
        const char *address;
        const char *shown;
        QStringList passwords; // as written and as meant
    };
    const Case cases[] = {
        {"postgresql://alice:s3cret@db.example.cn/quorvant",
         "postgresql://alice@db.example.cn/quorvant",
         {"s3cret"}},
        {"postgres://alice:s3cr%40t@db:5432/q?sslmode=require",
         "postgres://alice@db:5432/q?sslmode=require",
         {"s3cr%40t", "s3cr@t"}},
        {"postgresql://qvq:Pa?ss#Word9@host/db", "postgresql://qvq@host/db", {"Pa?ss#Word9", "ss#Word9"}},
        {"postgresql://alice@db/q?password=s3cret&sslmode=require",
         "postgresql://alice@db/q?sslmode=require",
         {"s3cret"}},
        {"postgresql://alice@db/q?pass%77ord=Pa%3Fss%23Word9",
         "postgresql://alice@db/q",
         {"Pa%3Fss%23Word9", "Pa?ss#Word9"}},
        {"host=db dbname=q password='s3 cr\\'et' user=alice",
         "user=alice dbname=q host=db",
         {"s3 cr\\'et", "s3 cr'et"}},
        {"host=/run/postgresql password=s3cret", "host=/run/postgresql", {"s3cret"}},
        // libpq refuses these; its message would quote the password.
        {"postgresql://alice:Pa%zzWord9@db/q", "postgresql://（地址无法解析）", {"Pa%zzWord9"}},
        {"postgresql://alice:s3cret@db/q?PASSWORD=s3cret", "postgresql://（地址无法解析）", {"s3cret"}},
        {"host=db password='s3cret", "（地址无法解析）", {"s3cret"}},
        {"mysql://alice:s3cret@db/q", "mysql://（地址无法解析）", {"s3cret"}},
        // Nothing to hide.
        {"postgresql://alice@db/quorvant", "postgresql://alice@db/quorvant", {}},
        {"postgresql:///quorvant?host=/run/postgresql", "postgresql:///quorvant?host=/run/postgresql", {}},
        {"/home/alice/quorvant/dwz.db", "/home/alice/quorvant/dwz.db", {}},
    };
    for (const Case &c : cases) {
        const QString address = QString::fromUtf8(c.address);
        const QString shown = addressWithoutPassword(address);
        EXPECT_EQ(shown, QString::fromUtf8(c.shown));
        EXPECT_EQ(addressHasPassword(address), !c.passwords.isEmpty()) << c.address;
        // A message of libpq's that quotes the address, or a part of it.
        const QString quoted = QStringLiteral("invalid URI \"%1\"").arg(address);
        for (const QString &password : c.passwords) {
            EXPECT_FALSE(shown.contains(password)) << c.address;
            EXPECT_FALSE(withoutAddressPassword(quoted, address).contains(password)) << c.address;
        }
    }
}

TEST(StoreAddressTest, OnlyAPostgresAddressNamesASharedStore) {
    EXPECT_TRUE(isSharedStoreAddress(QStringLiteral("postgresql://db/q")));
    EXPECT_TRUE(isSharedStoreAddress(QStringLiteral(" POSTGRES://db/q")));
    EXPECT_FALSE(isSharedStoreAddress(QStringLiteral("/tmp/postgresql://x/dwz.db")));
    EXPECT_FALSE(isSharedStoreAddress(QStringLiteral("dwz.db")));
}

class SharedStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server().error().isEmpty()) << qPrintable(server().error());
        address = server().createDatabase();
    }
    static PostgresServer &server() { return PostgresServer::shared(); }

    QString address;
};

TEST_F(SharedStoreTest, AStoreThatCannotBeReachedIsOneLineWithoutThePassword) {
    struct Case {
        const char *what;
        QString address;
        QString reason;
    };
    const Case cases[] = {
        {"wrong password",
         server().address(QStringLiteral("postgres"), QStringLiteral("postgres"),
                          QStringLiteral("s3cret-wrong")),
         QStringLiteral("用户名或密码不对")},
        {"missing database", server().address(QStringLiteral("nosuchdb")), QStringLiteral("数据库不存在")},
        {"unknown user", server().address(QStringLiteral("postgres"), QStringLiteral("nobody")),
         QStringLiteral("密码")},
        {"server down",
         QStringLiteral("postgresql://postgres:s3cret-down@/q?host=") + server().socketFolder() +
             QStringLiteral("/nothing-here"),
         QStringLiteral("没有运行")},
        {"a wrong password holding ? and #",
         server().address(QStringLiteral("postgres"), QStringLiteral("postgres"),
                          QStringLiteral("s3cret?#x")),
         QStringLiteral("用户名或密码不对")},
        {"a password libpq cannot decode",
         server().address(QStringLiteral("postgres"), QStringLiteral("postgres"),
                          QStringLiteral("s3cret%zz")),
         QStringLiteral("地址格式不对")},
        {"key=value with a quoted password",
         QStringLiteral("host=%1 port=%2 dbname=postgres user=postgres password='s3cret wrong'")
             .arg(server().socketFolder())
             .arg(server().tcpPort()),
         QStringLiteral("用户名或密码不对")},
    };
    for (const Case &c : cases) {
        PgRunStore store(c.address);
        const std::optional<StoreProblem> problem = openStore(store);
        ASSERT_TRUE(problem) << c.what;
        EXPECT_TRUE(problem->sharedStore);
        EXPECT_TRUE(problem->message.startsWith(QStringLiteral("无法连接共享库（")))
            << qPrintable(problem->message);
        EXPECT_TRUE(problem->message.contains(c.reason)) << qPrintable(problem->message);
        EXPECT_TRUE(problem->message.contains(store.shownAddress())) << qPrintable(problem->message);
        EXPECT_FALSE(problem->message.contains(QStringLiteral("s3cret"))) << qPrintable(problem->message);
        EXPECT_FALSE(problem->message.contains(QLatin1Char('\n'))) << qPrintable(problem->message);
        EXPECT_FALSE(addressHasPassword(store.shownAddress())) << qPrintable(store.shownAddress());
    }
}

TEST_F(SharedStoreTest, APasswordFromThePasswordFileOrTheAddressIsAccepted) {
    PgRunStore fromFile(address);
    EXPECT_EQ(openStore(fromFile), std::nullopt);
    const QString database = address.section(QLatin1Char('/'), 3).section(QLatin1Char('?'), 0, 0);
    PgRunStore inAddress(server().address(database, QStringLiteral("postgres"), server().password()));
    EXPECT_EQ(openStore(inAddress), std::nullopt);
    EXPECT_FALSE(inAddress.shownAddress().contains(server().password()));
}

TEST_F(SharedStoreTest, AStoreThatRefusesWritesIsNamedAsSuch) {
    PgRunStore owner(address);
    owner.initDB();
    // Roles belong to the whole server: one of this database's own.
    const QString database = address.section(QLatin1Char('/'), 3).section(QLatin1Char('?'), 0, 0);
    const QString role = QStringLiteral("reader_") + database;
    PgConnection admin(address);
    admin.exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'r3ader'").arg(role));
    admin.exec(QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1").arg(role));
    PgRunStore reader(server().address(database, role, QStringLiteral("r3ader")));
    const std::optional<StoreProblem> problem = openStore(reader);
    ASSERT_TRUE(problem);
    EXPECT_TRUE(problem->sharedStore);
    EXPECT_TRUE(problem->message.startsWith(QStringLiteral("共享库无法使用（")))
        << qPrintable(problem->message);
    EXPECT_FALSE(problem->message.contains(QStringLiteral("r3ader"))) << qPrintable(problem->message);
}

TEST_F(SharedStoreTest, TwoInstancesNeverTakeTheSameSearch) {
    PgRunStore first(address);
    PgRunStore second(address);
    first.initDB();
    first.addKeyword(3, {QStringLiteral("a@@@@@@x"), QStringLiteral("b@@@@@@x"), QStringLiteral("c@@@@@@x")},
                     {});
    ASSERT_NE(first.instanceId(), second.instanceId());

    EXPECT_EQ(takeNext(first), QStringLiteral("a@@@@@@x"));
    EXPECT_EQ(takeNext(second), QStringLiteral("b@@@@@@x"));
    // A stopping instance gives back its own search, not the other's.
    first.returnTakenKeywords();
    second.finishTakenKeyword();
    EXPECT_EQ(takeNext(second), QStringLiteral("a@@@@@@x"));
    EXPECT_EQ(takeNext(first), QStringLiteral("c@@@@@@x"));
    first.finishTakenKeyword();
    second.finishTakenKeyword();
    EXPECT_EQ(first.leftoverSearches(), 0);
}

TEST_F(SharedStoreTest, ASearchLockedByAnotherTakerIsSkippedNotWaitedFor) {
    PgRunStore store(address);
    store.initDB();
    store.addKeyword(3, {QStringLiteral("a@@@@@@x"), QStringLiteral("b@@@@@@x")}, {});
    PgConnection other(address);
    other.exec(QStringLiteral("BEGIN"));
    other.exec(QStringLiteral("SELECT id FROM keywordMeta WHERE keyword = 'a@@@@@@x' FOR UPDATE"));

    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(takeNext(store), QStringLiteral("b@@@@@@x"));
    EXPECT_LT(waited.elapsed(), 5000);
    other.exec(QStringLiteral("ROLLBACK"));
}

TEST_F(SharedStoreTest, ASearchOfAnInstanceWhoseLeaseRanOutComesBack) {
    PgRunStore crashed(address);
    PgRunStore survivor(address);
    crashed.initDB();
    crashed.addKeyword(3, {QStringLiteral("a@@@@@@x"), QStringLiteral("b@@@@@@x")}, {});
    ASSERT_TRUE(takeNextKeyword(crashed));
    ASSERT_TRUE(takeNextKeyword(survivor));
    PgConnection(address).exec(QStringLiteral(
        "UPDATE keywordMeta SET lease_until = now() - interval '1 second' WHERE keyword = 'a@@@@@@x'"));
    survivor.returnTakenKeywords();
    EXPECT_EQ(takeNext(survivor), QStringLiteral("a@@@@@@x"));
}

TEST_F(SharedStoreTest, ASearchWhoseLeaseRanOutIsTakenOverAndARenewedOneIsNot) {
    PgRunStore killed(address);
    PgRunStore working(address);
    PgRunStore other(address);
    PgRunStore third(address);
    killed.initDB();
    killed.addKeyword(3, {QStringLiteral("a@@@@@@x"), QStringLiteral("b@@@@@@x"), QStringLiteral("c@@@@@@x")},
                      {});
    ASSERT_EQ(takeNext(killed), QStringLiteral("a@@@@@@x"));
    ASSERT_EQ(takeNext(working), QStringLiteral("b@@@@@@x"));
    // Time passes: both leases run out, and only the working instance renews its own.
    PgConnection(address).exec(
        QStringLiteral("UPDATE keywordMeta SET lease_until = now() - interval '1 second'"));
    working.renewLease();

    EXPECT_EQ(takeNext(other), QStringLiteral("a@@@@@@x")) << "the killed instance's search";
    EXPECT_EQ(takeNext(third), QStringLiteral("c@@@@@@x")) << "b's lease was renewed";
    // The killed instance, should it wake up, has lost its search.
    killed.renewLease();
    killed.finishTakenKeyword();
    const QString owners =
        QStringLiteral("SELECT keyword, status, taken_by, lease_until > now() + interval '30 "
                       "seconds' FROM keywordMeta ORDER BY id");
    PgConnection check(address);
    const PgResult rows = check.exec(owners);
    ASSERT_EQ(rows.rows(), 3);
    EXPECT_EQ(rows.text(0, 2), other.instanceId());
    EXPECT_EQ(rows.text(0, 1), QStringLiteral("2")) << "not finished by the instance that lost it";
    EXPECT_EQ(rows.text(1, 2), working.instanceId());
    EXPECT_EQ(rows.text(1, 3), QStringLiteral("t")) << "a renewed lease lasts";
    EXPECT_EQ(rows.text(2, 2), third.instanceId());
}

// Two instances whose duplicate tests both passed before either wrote: the
// store keeps the first listing, and the second instance learns it kept a duplicate.
TEST_F(SharedStoreTest, AListingTwoInstancesTakeInAtOnceIsKeptOnce) {
    struct Case {
        const char *name;
        DedupRule rule;
        StoredListing first;
        StoredListing second;
        int kept;
    };
    const auto listing = [](const char *title, const char *mobile, const char *phone) {
        StoredListing l;
        l.createTime = QStringLiteral("2026-12-12 10:00:00");
        l.title = QString::fromUtf8(title);
        l.mobile = QString::fromUtf8(mobile);
        l.phone = QString::fromUtf8(phone);
        l.address = QStringLiteral("中山路1号");
        return l;
    };
    // Varied, so that the server cannot compress it below an index entry's size limit.
    QString varied;
    for (quint32 i = 0, x = 7; i < 4000; ++i, x = x * 1103515245u + 12345u)
        varied.append(QChar(char16_t(0x4e00 + (x >> 16) % 0x5000)));
    const QByteArray longTitle = varied.toUtf8();
    const std::vector<Case> cases = {
        {"the whole record", DedupRule::WholeRecord, listing("店A", "13800000000", ""),
         listing("店A", "13800000000", ""), 1},
        {"another name is another record", DedupRule::WholeRecord, listing("店A", "13800000000", ""),
         listing("店B", "13800000000", ""), 2},
        {"the same numbers under another name", DedupRule::PhoneOnly, listing("店A", "13800000000", "020-1"),
         listing("店B", "13800000000", "020-1"), 1},
        {"no number to compare", DedupRule::PhoneOnly, listing("店A", "", ""), listing("店A", "", ""), 2},
        // Longer than a PostgreSQL index entry may be.
        {"a very long title", DedupRule::WholeRecord, listing(longTitle.constData(), "13800000000", ""),
         listing(longTitle.constData(), "13800000000", ""), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PgConnection(address).exec(QStringLiteral("DROP TABLE IF EXISTS ditudata"));
        PgRunStore firstStore(address);
        PgRunStore secondStore(address);
        firstStore.initDB();
        ListingStore first(firstStore);
        ListingStore second(secondStore);
        int keptElsewhere = 0;
        QObject::connect(&second, &ListingStore::keptElsewhereFound,
                         [&](int count) { keptElsewhere += count; });
        for (auto [store, l] : {std::pair{&first, c.first}, std::pair{&second, c.second}}) {
            ASSERT_FALSE(store->isDuplicate(c.rule, l.title, l.address, l.mobile, l.phone));
            l.dedupKey = dedupKey(c.rule, l.title, l.address, l.mobile, l.phone);
            store->insert(l);
        }
        first.flush();
        second.flush();
        EXPECT_EQ(firstStore.storedListingCount(), c.kept);
        EXPECT_EQ(keptElsewhere, 2 - c.kept);
        EXPECT_EQ(second.pendingCount(), 0) << "a duplicate is not tried again";
    }
}

TEST_F(SharedStoreTest, TheStatusCountsTheSearchesAndEachInstancesPart) {
    PgRunStore first(address);
    PgRunStore second(address);
    first.initDB();
    first.addKeyword(3, {QStringLiteral("a@@@@@@x"), QStringLiteral("b@@@@@@x"), QStringLiteral("c@@@@@@x")},
                     {});
    ASSERT_EQ(takeNext(first), QStringLiteral("a@@@@@@x"));
    {
        ListingStore listings(first);
        for (const char *title : {"店A", "店B"})
            listings.insert({QStringLiteral("2026-12-12 10:00:00"),
                             QString::fromUtf8(title),
                             {},
                             {},
                             {},
                             {},
                             {},
                             {},
                             {},
                             {},
                             {}});
        listings.flushFinishingSearch();
    }
    ASSERT_EQ(takeNext(second), QStringLiteral("b@@@@@@x"));

    const SharedRunStatus status = PgRunStore(address).status();
    EXPECT_EQ(status.done, 1);
    EXPECT_EQ(status.pending, 1);
    EXPECT_EQ(status.taken, 1);
    ASSERT_EQ(status.instances.size(), 2);
    const InstanceActivity &a = status.instances[0];
    const InstanceActivity &b = status.instances[1];
    EXPECT_EQ(a.id, first.instanceId());
    EXPECT_EQ(a.searchesDone, 1);
    EXPECT_EQ(a.listings, 2);
    EXPECT_EQ(b.id, second.instanceId());
    EXPECT_EQ(b.searchesDone, 0);
    EXPECT_EQ(b.listings, 0);
    EXPECT_TRUE(QDateTime::fromString(b.lastSeen, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid())
        << qPrintable(b.lastSeen);
}

TEST_F(SharedStoreTest, AConnectionTheServerDropsLosesNoListing) {
    PgRunStore store(address);
    store.initDB();
    ListingStore listings(store);
    const auto listing = [](const char *title) {
        return StoredListing{QStringLiteral("2026-12-12 10:00:00"),
                             QString::fromUtf8(title),
                             {},
                             {},
                             {},
                             {},
                             {},
                             {},
                             {},
                             {},
                             {}};
    };
    listings.insert(listing("店A"));
    listings.flush();
    // As a restart of the server or a cut network would end them.
    PgConnection(address).exec(
        QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                       "WHERE datname = current_database() AND pid <> pg_backend_pid()"));
    listings.insert(listing("店B"));
    EXPECT_THROW(listings.flush(), StoreException);
    EXPECT_EQ(listings.pendingCount(), 1);
    listings.flush();
    EXPECT_EQ(listings.pendingCount(), 0);
    EXPECT_THROW(store.storedListingCount(), StoreException) << "the work list's connection was dropped too";
    EXPECT_EQ(store.storedListingCount(), 2) << "and is opened afresh";
}

// Another transaction holds a lock the search's last write needs, for a moment
// (over a slow network such moments come by themselves): the write waits it
// out instead of stopping the run.
TEST_F(SharedStoreTest, ALockHeldForAMomentIsWaitedOutByTheFinishingWrite) {
    const StoredListing shop = listingTitled(QStringLiteral("店A"));
    struct Case {
        const char *what;
        QString lockingStatement;
    };
    const Case cases[] = {
        {"the search's row", QStringLiteral("SELECT 1 FROM keywordMeta WHERE type=1 FOR UPDATE")},
        {"the instance's row", QStringLiteral("SELECT 1 FROM instances FOR UPDATE")},
        {"the same listing, written elsewhere and not yet committed",
         QStringLiteral("INSERT INTO ditudata(title, dedup_key) VALUES('店A', '%1')").arg(shop.dedupKey)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString store = server().createDatabase();
        PgRunStore instance(store);
        instance.initDB();
        instance.addKeyword(3, {QStringLiteral("a@@@@@@x")}, {});
        ASSERT_EQ(takeNext(instance), QStringLiteral("a@@@@@@x"));
        ListingStore listings(instance);
        listings.insert(shop);

        PgConnection other(store);
        other.exec(QStringLiteral("BEGIN"));
        other.exec(c.lockingStatement);
        std::thread release([&other] {
            QThread::msleep(1500);
            other.exec(QStringLiteral("ROLLBACK"));
        });
        EXPECT_NO_THROW(listings.flushFinishingSearch());
        release.join();
        EXPECT_EQ(instance.leftoverSearches(), 0);
        EXPECT_EQ(instance.storedListingCount(), 1);
        EXPECT_EQ(listings.pendingCount(), 0);
    }
}

// The only pending search is locked by another taker for a while: the taker
// says "none free now" at once, and the list is not at its end.
TEST_F(SharedStoreTest, ATakerAnswersAtOnceOverASlowLinkWhileTheLastSearchIsLocked) {
    PgRunStore planner(address);
    planner.initDB();
    planner.addKeyword(3, {QStringLiteral("a@@@@@@x")}, {});
    TcpProxy link(server().tcpPort());
    ASSERT_TRUE(link.error().isEmpty()) << qPrintable(link.error());
    link.setDelay(20);
    PgRunStore distant(server().tcpAddress(databaseOf(address), link.port()));
    PgConnection other(address);
    other.exec(QStringLiteral("BEGIN"));
    other.exec(QStringLiteral("SELECT 1 FROM keywordMeta WHERE type=1 FOR UPDATE"));

    QElapsedTimer asked;
    asked.start();
    EXPECT_EQ(takeNextKeyword(distant), std::nullopt);
    EXPECT_LT(asked.elapsed(), 3000);
    EXPECT_EQ(distant.leftoverSearches(), 1) << "none free now, but not the end";
    other.exec(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(takeNext(distant), QStringLiteral("a@@@@@@x"));
}

// An instance is cut off (the cable pulled: nothing closes) in the middle of
// its finishing transaction. The server ends that transaction, and with it
// the row lock the claims skip, so the search is taken over once its lease
// runs out; the survivor meanwhile never waits on the dead session's locks.
TEST_F(SharedStoreTest, ACutOffInstancesSearchIsTakenOverOnceItsLeaseRunsOut) {
    // Longer than the server lets a transaction idle, so that the takeover
    // waits for both; the default is 60 s.
    const ShortLease lease("25");
    PgRunStore survivor(address);
    survivor.initDB();
    survivor.addKeyword(3, {QStringLiteral("a@@@@@@x"), QStringLiteral("b@@@@@@x")}, {});
    TcpProxy cable(server().tcpPort());
    ASSERT_TRUE(cable.error().isEmpty()) << qPrintable(cable.error());
    const QString overCable = server().tcpAddress(databaseOf(address), cable.port());
    PgRunStore cutOff(overCable);
    ASSERT_EQ(takeNext(cutOff), QStringLiteral("a@@@@@@x"));
    const StoredListing shop = listingTitled(QStringLiteral("店A"));
    PgConnection finishing(overCable);
    finishing.exec(QStringLiteral("BEGIN"));
    finishing.exec(QStringLiteral("INSERT INTO ditudata(title, address, mobile, phone, dedup_key) "
                                  "VALUES(?, ?, ?, '', ?)"),
                   {shop.title, shop.address, shop.mobile, shop.dedupKey});
    finishing.exec(QStringLiteral("UPDATE keywordMeta SET status=3 WHERE taken_by=?"), {cutOff.instanceId()});
    cable.cut();
    QElapsedTimer sinceCut;
    sinceCut.start();

    ASSERT_EQ(takeNext(survivor), QStringLiteral("b@@@@@@x"));
    survivor.finishTakenKeyword();
    QElapsedTimer returning;
    returning.start();
    survivor.returnTakenKeywords();
    EXPECT_LT(returning.elapsed(), 3000) << "handing back waits on no lock";
    // As a run does once nothing is free: ask again every 2 s while searches are left.
    QString taken;
    while (taken.isEmpty() && survivor.leftoverSearches() > 0 && sinceCut.elapsed() < 120000) {
        QThread::msleep(2000);
        taken = takeNext(survivor);
    }
    const qint64 takenAfterMs = sinceCut.elapsed();
    ASSERT_EQ(taken, QStringLiteral("a@@@@@@x")) << "after " << takenAfterMs << " ms";
    ListingStore listings(survivor);
    listings.insert(shop);
    EXPECT_NO_THROW(listings.flushFinishingSearch());
    EXPECT_EQ(survivor.leftoverSearches(), 0);
    EXPECT_EQ(pgRows(address, QStringLiteral("SELECT title FROM ditudata")), QStringList{shop.title});
    std::printf("the cut-off instance's search was taken over %lld ms after the cut\n", takenAfterMs);
    RecordProperty("takenOverAfterMs", int(takenAfterMs));
}

TEST_F(SharedStoreTest, ANewWorkListWaitsForInstancesAtWorkAndItsPlannerTakesTheFirstSearch) {
    const RunParameters before{
        3, {QStringLiteral("广州市")},           {QStringLiteral("餐饮")}, {}, false, false, true, false,
        2, QStringLiteral("2026-12-12 10:00:00")};
    const RunParameters after{
        3, {QStringLiteral("深圳市")},           {QStringLiteral("装修")}, {}, false, false, true, false,
        2, QStringLiteral("2026-12-13 10:00:00")};
    const QStringList oldList = {QStringLiteral("广州市@@@@@@餐饮"),
                                 QStringLiteral("广州市@@@天河区@@@餐饮")};
    const QStringList newList = {QStringLiteral("深圳市@@@@@@装修"),
                                 QStringLiteral("深圳市@@@南山区@@@装修")};
    const auto workList = [&] {
        return pgRows(address, QStringLiteral("SELECT keyword FROM keywordMeta ORDER BY id"));
    };
    PgRunStore other(address);
    other.initDB();
    other.addKeyword(3, oldList, {});
    other.saveRunParameters(before);
    ASSERT_EQ(takeNext(other), oldList[0]);
    PgRunStore planner(address);

    EXPECT_EQ(planner.startWorkList(3, newList, {QStringLiteral("招聘")}, after), 1) << "held under a lease";
    EXPECT_EQ(workList(), oldList);
    EXPECT_EQ(planner.loadRunParameters(), before);

    // The lease ran out, but a transaction still holds the row (a cut-off
    // instance's, not yet ended by the server).
    PgConnection(address).exec(
        QStringLiteral("UPDATE keywordMeta SET lease_until = now() - interval '1 second'"));
    PgConnection holder(address);
    holder.exec(QStringLiteral("BEGIN"));
    holder.exec(QStringLiteral("SELECT 1 FROM keywordMeta WHERE type=1 AND status=2 FOR UPDATE"));
    EXPECT_EQ(planner.startWorkList(3, newList, {QStringLiteral("招聘")}, after), 1) << "locked elsewhere";
    EXPECT_EQ(workList(), oldList);
    holder.exec(QStringLiteral("ROLLBACK"));

    EXPECT_EQ(planner.startWorkList(3, newList, {QStringLiteral("招聘")}, after), 0);
    EXPECT_EQ(workList(), newList + QStringList{QStringLiteral("招聘")});
    EXPECT_EQ(planner.loadRunParameters(), after);
    EXPECT_EQ(takeNext(other), newList[1]) << "the first is the planner's";
    EXPECT_EQ(takeNext(planner), newList[0]) << "and the planner gets it when it asks";
    PgRunStore latecomer(address);
    EXPECT_EQ(latecomer.startWorkList(3, oldList, {}, before), 2);
    EXPECT_EQ(workList(), newList + QStringList{QStringLiteral("招聘")});
}

// A role that may not change what a new work list changes fails without
// having changed anything: the old work list and parameters are still there.
TEST_F(SharedStoreTest, ARoleThatMayNotReplaceTheWorkListLeavesItAsItWas) {
    const RunParameters before{
        3, {QStringLiteral("广州市")},           {QStringLiteral("餐饮")}, {}, false, false, true, false,
        1, QStringLiteral("2026-12-12 10:00:00")};
    const QStringList oldList = {QStringLiteral("广州市@@@@@@餐饮")};
    PgRunStore owner(address);
    owner.initDB();
    owner.addKeyword(3, oldList, {});
    owner.saveRunParameters(before);
    struct Case {
        const char *name;
        const char *withheld;
    };
    const Case cases[] = {
        {"nodelete", "DELETE ON keywordMeta"},
        {"noupdate", "UPDATE ON keywordMeta"},
        {"noparameters", "UPDATE ON runParameters"},
    };
    PgConnection admin(address);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString role = QStringLiteral("%1_%2").arg(QLatin1String(c.name), databaseOf(address));
        admin.exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'pl4nner'").arg(role));
        admin.exec(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %1")
                       .arg(role));
        admin.exec(QStringLiteral("GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO %1").arg(role));
        admin.exec(QStringLiteral("REVOKE %1 FROM %2").arg(QLatin1String(c.withheld), role));
        PgRunStore limited(server().address(databaseOf(address), role, QStringLiteral("pl4nner")));
        EXPECT_THROW(limited.startWorkList(3, {QStringLiteral("深圳市@@@@@@装修")}, {}, RunParameters{}),
                     StoreException);
        EXPECT_EQ(pgRows(address, QStringLiteral("SELECT keyword, status FROM keywordMeta")),
                  QStringList{oldList[0] + QStringLiteral("|1")});
        EXPECT_EQ(owner.loadRunParameters(), before);
    }
}

// libpq hands text parameters over NUL-terminated: a NUL from a service must
// not cut a title short.
TEST_F(SharedStoreTest, ANulInATextIsKeptAsAReplacementCharacter) {
    PgRunStore store(address);
    store.initDB();
    ListingStore listings(store);
    listings.insert(listingTitled(QStringLiteral("店") + QChar(u'\0') + QStringLiteral("A")));
    listings.flush();
    EXPECT_EQ(pgRows(address, QStringLiteral("SELECT title FROM ditudata")),
              QStringList{QStringLiteral("店\uFFFDA")});
}

// The session's own bounds give way to what the address's options set.
TEST_F(SharedStoreTest, ASettingTheAddressGivesIsKept) {
    struct Case {
        QString options;
        const char *lockTimeout;
        const char *idleTimeout;
    };
    const Case cases[] = {
        {QString(), "5s", "20s"},
        {QStringLiteral("&options=-c%20lock_timeout%3D1234"), "1234ms", "20s"},
        {QStringLiteral("&options=-c%20idle_in_transaction_session_timeout%3D0"), "5s", "0"},
    };
    for (const Case &c : cases) {
        PgConnection db(address + c.options);
        const PgResult shown =
            db.exec(QStringLiteral("SELECT current_setting('lock_timeout'), "
                                   "current_setting('idle_in_transaction_session_timeout')"));
        EXPECT_EQ(shown.text(0, 0), QLatin1String(c.lockTimeout)) << qPrintable(c.options);
        EXPECT_EQ(shown.text(0, 1), QLatin1String(c.idleTimeout)) << qPrintable(c.options);
    }
}

// The run's last step hands back the searches whose lease ran out: one whose
// row another transaction still holds (a cut-off instance's, until the server
// ends it) is left to that transaction, not waited for.
TEST_F(SharedStoreTest, HandingSearchesBackNeverWaitsOnALockedRow) {
    PgRunStore cutOff(address);
    PgRunStore survivor(address);
    cutOff.initDB();
    cutOff.addKeyword(3, {QStringLiteral("a@@@@@@x")}, {});
    ASSERT_EQ(takeNext(cutOff), QStringLiteral("a@@@@@@x"));
    PgConnection(address).exec(
        QStringLiteral("UPDATE keywordMeta SET lease_until = now() - interval '1 second'"));
    PgConnection holder(address);
    holder.exec(QStringLiteral("BEGIN"));
    holder.exec(QStringLiteral("SELECT 1 FROM keywordMeta WHERE type=1 FOR UPDATE"));

    QElapsedTimer returning;
    returning.start();
    survivor.returnTakenKeywords();
    EXPECT_LT(returning.elapsed(), 2000);
    EXPECT_EQ(survivor.leftoverSearches(), 1);
    holder.exec(QStringLiteral("ROLLBACK"));
    survivor.returnTakenKeywords();
    EXPECT_EQ(takeNext(survivor), QStringLiteral("a@@@@@@x"));
}

} // namespace
