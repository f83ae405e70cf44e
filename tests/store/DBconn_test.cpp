#include "store/DBconn.h"
#include "store/SQLiteWrapper.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

class DBconnTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("dwz.db"));
    DBconn db{path};

    QStringList rows(const QString &sql) {
        TSQLiteDatabase raw(path);
        TSQLiteTable table = raw.getTable(sql);
        QStringList out;
        for (; !table.eof(); table.next())
            out.append(table.fieldAsString(QStringLiteral("v")));
        return out;
    }
};

TEST_F(DBconnTest, InitCreatesTheTablesAndIndexOnceAndKeepsData) {
    db.initDB();
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(rows("SELECT name AS v FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' "
                   "ORDER BY name"),
              (QStringList{"deepSearch", "ditudata", "keywordMeta"}));
    EXPECT_EQ(rows("SELECT name AS v FROM pragma_table_info('ditudata') ORDER BY cid"),
              (QStringList{"id", "create_time", "title", "mobile", "phone", "qq", "address", "url", "city",
                           "keyword", "datasource", "x", "y"}));
    EXPECT_EQ(rows("SELECT name AS v FROM sqlite_master WHERE name='ditudataIdx1'"),
              QStringList{"ditudataIdx1"});

    db.addKeyword(3, {"a"}, {});
    db.initDB();
    EXPECT_EQ(rows("SELECT keyword AS v FROM keywordMeta"), QStringList{"a"})
        << "a second start keeps the rows";
}

TEST_F(DBconnTest, WorkListIsTakenInOrderAndExcludeWordsAreNeverHandedOut) {
    db.initDB();
    db.addKeyword(3, {"a", "b"}, {"x"});
    EXPECT_EQ(rows("SELECT id || ',' || ditu_type || ',' || keyword || ',' || status || ',' || type AS v "
                   "FROM keywordMeta ORDER BY id"),
              (QStringList{"1,3,a,1,1", "2,3,b,1,1", "3,3,x,1,2"}));
    EXPECT_EQ(takeNextKeyword(db), (QStringList{"a", "3"}));
    EXPECT_EQ(takeNextKeyword(db), (QStringList{"b", "3"}));
    EXPECT_EQ(takeNextKeyword(db), std::nullopt);
    EXPECT_EQ(rows("SELECT status AS v FROM keywordMeta ORDER BY id"), (QStringList{"2", "2", "1"}));
}

TEST_F(DBconnTest, PeakOnEmptyTableSaysZeroAndTakeNextReturnsNothing) {
    db.initDB();
    EXPECT_EQ(db.peakOneKeyword(), QStringList{"0"});
    EXPECT_EQ(takeNextKeyword(db), std::nullopt);
}

TEST_F(DBconnTest, QuotesAndChineseAreStoredIntact) {
    db.initDB();
    const QString entry = QStringLiteral("广州市@@@天河区@@@Mc'Donald's \"餐饮\"");
    db.addKeyword(5, {entry}, {QStringLiteral("it's")});
    EXPECT_EQ(takeNextKeyword(db), (QStringList{entry, "5"}));
    EXPECT_EQ(rows("SELECT keyword AS v FROM keywordMeta WHERE type=2"), QStringList{"it's"});
    // Stored as UTF-8, SQLite's own encoding.
    EXPECT_EQ(rows("SELECT hex(keyword) AS v FROM keywordMeta WHERE id=1").value(0).left(18),
              QString::fromLatin1(entry.toUtf8().toHex().toUpper().left(18)));
}

TEST_F(DBconnTest, ClearEmptiesAllTablesAndToleratesAMissingOne) {
    db.initDB();
    db.addKeyword(1, {"a"}, {"x"});
    {
        TSQLiteDatabase raw(path);
        raw.execSQL("INSERT INTO ditudata(title) VALUES('t')");
        raw.execSQL("DROP TABLE deepSearch");
    }
    EXPECT_NO_THROW(db.clearData());
    EXPECT_EQ(rows("SELECT count(*) AS v FROM ditudata"), QStringList{"0"});
    EXPECT_EQ(rows("SELECT count(*) AS v FROM keywordMeta"), QStringList{"0"});

    TSQLiteDatabase(path).execSQL("DROP TABLE keywordMeta");
    EXPECT_NO_THROW(db.clearKeyword());
}

// A failure is told in the user's language with what to do, SQLite's own
// text as the detail.
TEST_F(DBconnTest, FailuresAreToldInChineseWithSqlitesTextAsTheDetail) {
    const QString notADatabase = dir.filePath(QStringLiteral("notes.db"));
    {
        QFile file(notADatabase);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    struct Case {
        const char *what;
        std::function<void()> fail;
        const char *told;
    } cases[] = {
        {"a folder that is not there",
         [&] { DBconn(dir.filePath(QStringLiteral("no/such/folder/dwz.db"))).initDB(); },
         "数据库文件无法打开或写入：请让 dwz.db 和它所在的文件夹可以写入（详情："},
        {"a file that is no database", [&] { DBconn(notADatabase).initDB(); },
         "数据库文件已损坏：请关闭软件，把 dwz.db（连同同名的 -wal、-shm 文件）改名保存"},
        {"a statement SQLite refuses",
         [&] { TSQLiteDatabase(path).execSQL(QStringLiteral("SELEC nonsense")); },
         "数据库出错（详情：near \"SELEC\": syntax error）"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.fail();
            ADD_FAILURE() << "no failure";
        } catch (const SQLiteException &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QString::fromUtf8(c.told))) << e.what();
        }
    }
}

TEST_F(DBconnTest, AddKeywordOfThirtyThousandEntriesIsOneTransaction) {
    db.initDB();
    QStringList entries;
    for (int i = 0; i < 30000; ++i)
        entries.append(QStringLiteral("城市%1@@@@@@餐饮").arg(i));
    db.addKeyword(3, entries, {});
    EXPECT_EQ(rows("SELECT count(*) AS v FROM keywordMeta"), QStringList{"30000"});
    EXPECT_EQ(takeNextKeyword(db)->value(0), entries.first());
}

} // namespace
