#include "FileBytes.h"
#include "store/DBconn.h"
#include "store/SQLiteWrapper.h"

#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <latch>
#include <thread>

namespace {

// A database of the program's layout holding some listings, closed and without
// side files, as left behind by an earlier start.
QByteArray filledDatabase(const QString &scratch) {
    {
        DBconn(scratch).initDB();
        TSQLiteDatabase db(scratch);
        db.getTable(QStringLiteral("PRAGMA journal_mode=DELETE"));
        db.execSQL(QStringLiteral("BEGIN"));
        for (int i = 0; i < 3000; ++i)
            db.execSQL(QStringLiteral("INSERT INTO ditudata(title, mobile, address) VALUES(?, ?, ?)"),
                       {QStringLiteral("店%1").arg(i),
                        QStringLiteral("138%1").arg(i, 8, 10, QLatin1Char('0')),
                        QStringLiteral("某路").repeated(20)});
        db.execSQL(QStringLiteral("COMMIT"));
    }
    return readBytes(scratch);
}

TEST(DatabaseCheck, UnusableFilesRaiseAndAreLeftAsTheyWere) {
    QTemporaryDir dir;
    const QByteArray good = filledDatabase(dir.filePath(QStringLiteral("good.db")));
    ASSERT_GT(good.size(), 100000);

    auto otherLayout = [&](const QString &name, const QStringList &statements) {
        const QString path = dir.filePath(name);
        {
            TSQLiteDatabase db(path);
            for (const QString &sql : statements)
                db.execSQL(sql);
        }
        return readBytes(path);
    };
    const struct {
        const char *name;
        QByteArray bytes;
        const char *reason; // part of the message
    } cases[] = {
        {"garbage", QByteArray("\x01\x02garbage, not SQLite ").repeated(500), "not a database"},
        {"truncated to a third", good.left(good.size() / 3), ""},
        {"truncated inside its header", good.left(50), ""},
        {"keywordMeta without keyword",
         otherLayout("a.db", {"CREATE TABLE keywordMeta(id INTEGER PRIMARY KEY, ditu_type, status, type)"}),
         "keywordMeta"},
        {"ditudata of another program",
         otherLayout("b.db", {"CREATE TABLE ditudata(id INTEGER PRIMARY KEY, name TEXT, tel TEXT)",
                              "INSERT INTO ditudata(name, tel) VALUES('x', '1')"}),
         "ditudata"},
        {"ditudata as a view",
         otherLayout("c.db", {"CREATE TABLE listings(title, mobile, phone, qq, address, url, city, keyword, "
                              "datasource, x, y, create_time)",
                              "CREATE VIEW ditudata AS SELECT * FROM listings"}),
         "ditudata"},
    };
    for (const auto &c : cases) {
        const QString path = dir.filePath(QStringLiteral("dwz.db"));
        writeBytes(path, c.bytes);
        try {
            DBconn(path).initDB();
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const SQLiteException &e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.name << ": " << e.what();
        }
        EXPECT_EQ(readBytes(path), c.bytes) << c.name << ": the file was changed";
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal"))) << c.name;
        QFile::remove(path + QStringLiteral("-shm"));
    }
}

TEST(DatabaseCheck, EmptyFilesAndForeignTablesAreTakenIn) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dwz.db"));
    writeBytes(path, QByteArray());
    EXPECT_NO_THROW(DBconn(path).initDB()) << "an empty file is an empty database";

    const QString shared = dir.filePath(QStringLiteral("shared.db"));
    {
        TSQLiteDatabase db(shared);
        db.execSQL(QStringLiteral("CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT)"));
        db.execSQL(QStringLiteral("INSERT INTO notes(text) VALUES('keep me')"));
    }
    DBconn(shared).initDB();
    DBconn(shared).addKeyword(3, {QStringLiteral("北京市@@@@@@餐饮")}, {});
    TSQLiteDatabase db(shared);
    EXPECT_EQ(db.getTable(QStringLiteral("SELECT text FROM notes")).fieldAsString(QStringLiteral("text")),
              QStringLiteral("keep me"));
}

// Two programs starting on a new file at the same instant each find the
// tables made, whichever made them: neither refuses the file.
TEST(DatabaseCheck, TwoProgramsMakingANewFileTogetherBothTakeIt) {
    QTemporaryDir dir;
    for (int round = 0; round < 20; ++round) {
        const QString path = dir.filePath(QStringLiteral("new%1.db").arg(round));
        std::latch ready(2);
        std::array<QString, 2> failures;
        std::array<std::thread, 2> programs;
        for (int i = 0; i < 2; ++i) {
            programs[i] = std::thread([&, i] {
                ready.arrive_and_wait();
                try {
                    DBconn(path).initDB();
                } catch (const std::exception &e) {
                    failures[i] = QString::fromUtf8(e.what());
                }
            });
        }
        for (std::thread &program : programs)
            program.join();
        for (const QString &failure : failures)
            EXPECT_TRUE(failure.isEmpty()) << "round " << round << ": " << failure.toStdString();
    }
}

} // namespace
