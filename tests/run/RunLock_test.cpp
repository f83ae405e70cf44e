#include "TestWorkspace.h"
#include "run/RunLock.h"
#include "store/DBconn.h"
#include "store/SQLiteWrapper.h"

#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

QString sqlite3Tool(const QString &database, const QString &sql) {
    QProcess tool;
    tool.start(QStringLiteral("sqlite3"), {database, sql});
    EXPECT_TRUE(tool.waitForFinished(30000));
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// Taking and giving back the run lock must leave SQLite's own locks alone: a
// program holding a connection open goes on writing into a write-ahead log
// that another program's look at the file did not take for its own and delete.
TEST(RunLock, TakingAndReleasingItLeavesSqlitesLocksToTheConnectionsHoldingThem) {
    TestWorkspace workspace;
    const QString path = workspace.databasePath();
    DBconn(path).initDB();
    TSQLiteDatabase window(path); // the connection an open window keeps
    window.execSQL(QStringLiteral("INSERT INTO ditudata(title) VALUES('一')"));

    RunLock lock(path);
    ASSERT_EQ(lock.take(), RunLock::Outcome::Taken);
    window.execSQL(QStringLiteral("INSERT INTO ditudata(title) VALUES('二')"));
    lock.release();

    EXPECT_EQ(sqlite3Tool(path, QStringLiteral("select count(*) from ditudata")), "2");
    EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral("-wal")))
        << "the reader took itself for the last connection and removed the window's log";
    window.execSQL(QStringLiteral("INSERT INTO ditudata(title) VALUES('三')"));
    EXPECT_EQ(sqlite3Tool(path, QStringLiteral("select count(*) from ditudata")), "3");
    EXPECT_EQ(sqlite3Tool(path, QStringLiteral("pragma integrity_check")), "ok");
}

} // namespace
