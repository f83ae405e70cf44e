// Whole headless runs whose store is a PostgreSQL database (--store): the same
// listings as a run on dwz.db, exports from the shared store, and a clear exit
// when the store cannot be reached.

#include "HeadlessRun.h"
#include "PostgresServer.h"

#include "store/PgConnection.h"
#include "store/RunStore.h"

#include <QFile>
#include <gtest/gtest.h>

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

} // namespace
