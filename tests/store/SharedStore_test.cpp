// What only a store shared by several instances does: addresses with passwords,
// connection failures, searches taken by one instance and not another, and a
// server that drops the connection.

#include "PostgresServer.h"

#include "run/StoreOpening.h"
#include "store/ListingStore.h"
#include "store/PgConnection.h"
#include "store/PgRunStore.h"
#include "store/StoreAddress.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

// The entry of the search taken next; empty when none is taken.
QString takeNext(RunStore &store) {
    const std::optional<QStringList> entry = takeNextKeyword(store);
    return entry ? entry->value(0) : QString();
}

TEST(StoreAddressTest, APasswordIsNeverShown) {
    struct Case {
        const char *address;
        const char *shown;
    };
    const Case cases[] = {
        {"postgresql://alice:s3cret@db.example.cn/quorvant", "postgresql://alice:***@db.example.cn/quorvant"},
        {"postgres://alice:s3cr%40t@db:5432/q?sslmode=require",
         "postgres://alice:***@db:5432/q?sslmode=require"},
        {"postgresql://alice@db/q?password=s3cret&sslmode=require",
         "postgresql://alice@db/q?password=***&sslmode=require"},
        {"postgresql://alice:s3cret@db/q?PASSWORD=s3cret", "postgresql://alice:***@db/q?PASSWORD=***"},
        {"host=db dbname=q password='s3 cr\\'et' user=alice", "host=db dbname=q password=*** user=alice"},
        {"postgresql://alice@db/quorvant", "postgresql://alice@db/quorvant"},
        {"postgresql:///quorvant?host=/run/postgresql", "postgresql:///quorvant?host=/run/postgresql"},
        {"/home/alice/quorvant/dwz.db", "/home/alice/quorvant/dwz.db"},
    };
    for (const Case &c : cases) {
        const QString shown = addressWithoutPassword(QString::fromUtf8(c.address));
        EXPECT_EQ(shown, QString::fromUtf8(c.shown));
        EXPECT_FALSE(shown.contains(QStringLiteral("s3"))) << c.address;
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
    EXPECT_EQ(takeNext(other), QStringLiteral("c@@@@@@x")) << "b's lease was renewed";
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
    EXPECT_EQ(rows.text(2, 2), other.instanceId());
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

} // namespace
