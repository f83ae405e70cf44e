#include "CityTable.h"
#include "FileBytes.h"
#include "HeadlessRun.h"
#include "ListingGenerator.h"
#include "SimServer.h"
#include "WorkListReader.h"
#include "store/DBconn.h"
#include "store/SQLiteWrapper.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// What intake keeps of the simulator's Tianditu listings for one city and these keywords.
QStringList expectedRows(const QString &city, const QStringList &keywords, int total,
                         const QString &scratch) {
    QList<OfferedListing> offered;
    for (const QString &keyword : keywords) {
        for (int i = 0; i < total; ++i) {
            const SimListing l = simListing({city, QString(), keyword}, i);
            offered.append({l.name, l.phone, l.address, city, keyword + u' ', coordinateText(l.longitude),
                            coordinateText(l.latitude)});
        }
    }
    return acceptedListingRows(offered, QStringLiteral("数据源G"), scratch);
}

TEST(HeadlessBadInput, RefusedInputStartsNothingAndSaysWhy) {
    QStringList tooMany;
    for (int i = 0; i < 101; ++i)
        tooMany << QStringLiteral("--city=城%1").arg(i);
    const struct {
        QStringList arguments;
        QStringList messages;
    } cases[] = {
        {tooMany + QStringList{"--keyword=餐饮"}, {"提示：输入太多城市，超过了100个"}},
        {{"--city=北京市", "--keyword=餐@@@饮"},
         {"提示：城市或关键词不能含有“@@@”，城市也不能以“@”结尾：餐@@@饮"}},
        {{"--city=北京市@", "--keyword=餐饮"},
         {"提示：城市或关键词不能含有“@@@”，城市也不能以“@”结尾：北京市@"}},
        {{"--city=北京市", "--keyword=餐\x1b[2J@@@饮\x07"},
         {"提示：城市或关键词不能含有“@@@”，城市也不能以“@”结尾：餐\uFFFD[2J@@@饮"}},
    };
    for (const auto &c : cases) {
        HeadlessRun headless;
        headless.run(QStringList{"--source=G", "--service=tianditu=http://127.0.0.1:9"} + c.arguments);
        EXPECT_TRUE(headless.exitedNormally);
        EXPECT_EQ(headless.exitCode, 2) << qPrintable(headless.output);
        for (const QString &message : c.messages)
            EXPECT_EQ(headless.lines(message), 1) << qPrintable(message) << "\n"
                                                  << qPrintable(headless.output);
        EXPECT_EQ(headless.lines(QStringLiteral("正在采集")), 0) << qPrintable(headless.output);
        EXPECT_EQ(headless.lines(QStringLiteral("提示：")), c.messages.size()) << qPrintable(headless.output);
        EXPECT_FALSE(headless.output.contains(QChar(0x1b))) << "no escape sequence reaches the terminal";
        EXPECT_TRUE(queuedEntries(headless.databasePath()).isEmpty());
    }
}

TEST(HeadlessBadInput, AnUnusableDatabaseIsReportedAndKept) {
    QByteArray truncated;
    {
        HeadlessRun scratch;
        DBconn(scratch.databasePath()).initDB();
        TSQLiteDatabase db(scratch.databasePath());
        db.getTable(QStringLiteral("PRAGMA journal_mode=DELETE"));
        db.execSQL(QStringLiteral("BEGIN"));
        for (int i = 0; i < 2000; ++i)
            db.execSQL(QStringLiteral("INSERT INTO ditudata(title, address) VALUES(?, ?)"),
                       {QStringLiteral("店%1").arg(i), QStringLiteral("某路").repeated(30)});
        db.execSQL(QStringLiteral("COMMIT"));
        truncated = readBytes(scratch.databasePath());
        truncated.truncate(truncated.size() / 3);
    }
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"garbage", QByteArray("garbage\x00\xff", 9).repeated(1000)},
        {"truncated", truncated},
    };
    for (const auto &c : cases) {
        HeadlessRun headless;
        writeBytes(headless.databasePath(), c.bytes);
        try {
            headless.run(
                {"--source=G", "--service=tianditu=http://127.0.0.1:9", "--city=北京市", "--keyword=餐饮"});
        } catch (const SQLiteException &) {
            // Reading back the kept listings fails on such a file; the run's output is what counts.
        }
        EXPECT_TRUE(headless.exitedNormally) << c.name;
        EXPECT_EQ(headless.exitCode, 1) << c.name << "\n" << qPrintable(headless.output);
        EXPECT_EQ(headless.lines(QStringLiteral("错误：数据库文件无法使用：") + headless.databasePath()), 1)
            << c.name << "\n"
            << qPrintable(headless.output);
        EXPECT_EQ(headless.lines(QStringLiteral("文件没有被改动")), 1) << c.name;
        EXPECT_EQ(headless.lines(QStringLiteral("正在采集")), 0) << c.name;
        EXPECT_EQ(readBytes(headless.databasePath()), c.bytes) << c.name;
    }
}

// The working folder's app/ and cache/ and the data folder are taken by plain
// files: nothing can be written there. The run still goes through and keeps what
// it collects, with quotes, backslashes, HTML and emoji in its keywords.
TEST(HeadlessBadInput, UnwritableFoldersAndOddKeywordsStillGiveACompleteRun) {
    constexpr int total = 5;
    SimServer sim({QStringLiteral("--total=%1").arg(total)});
    ASSERT_TRUE(sim.isRunning()) << qPrintable(sim.error());
    HeadlessRun headless;
    for (const char *blocked : {"app", "cache", "data/Quorvant"})
        writeBytes(headless.dir.filePath(QString::fromLatin1(blocked)), "not a folder");
    const QStringList keywords = {QStringLiteral("Mc'Donald\"s\\店"), QStringLiteral("<b>餐饮</b>"),
                                  QStringLiteral("🍜火锅"), QStringLiteral("C++&餐饮=1;x"),
                                  QStringLiteral("长").repeated(600)};
    QStringList arguments = {QStringLiteral("--source=G"),
                             QStringLiteral("--service=tianditu=") + sim.baseUrl(),
                             QStringLiteral("--city=北京市")};
    for (const QString &keyword : keywords)
        arguments << QStringLiteral("--keyword=") + keyword;
    const QStringList stored = headless.run(arguments);

    EXPECT_TRUE(headless.exitedNormally);
    EXPECT_EQ(headless.exitCode, 0) << qPrintable(headless.output.left(3000));
    EXPECT_EQ(headless.lines(QStringLiteral("[0] 已完成")), 1);
    const QStringList expected = expectedRows(QStringLiteral("北京市"), keywords, total, headless.dir.path());
    EXPECT_EQ(stored, expected);
    for (const QString &keyword : keywords)
        EXPECT_TRUE(
            stored.join(u'\n').contains(QStringLiteral("|北京市|") + keyword + QStringLiteral(" |数据源G|")))
            << qPrintable(keyword.left(20));
    for (const char *blocked : {"app", "cache", "data/Quorvant"})
        EXPECT_EQ(readBytes(headless.dir.filePath(QString::fromLatin1(blocked))), "not a folder") << blocked;
}

// Tencent takes the keyword as a query parameter: "&", "+", "=" and ";" in it
// must reach the service as part of the keyword.
TEST(HeadlessBadInput, TencentKeywordsWithQuerySyntaxSearchForThemselves) {
    constexpr int total = 4;
    const QString key = QStringLiteral("TEST-TENCENT-KEY-42");
    SimServer sim({QStringLiteral("--key=") + key, QStringLiteral("--total=%1").arg(total)});
    ASSERT_TRUE(sim.isRunning()) << qPrintable(sim.error());
    // Long and without a blank: searched as a whole, one search per keyword.
    const QString wholeCity = QStringLiteral("巴音郭楞蒙古自治州");
    const QStringList keywords = {QStringLiteral("C++&餐饮"), QStringLiteral("a=b;c&key=x"),
                                  QStringLiteral("\"引号\"'<b>")};
    QStringList arguments = {QStringLiteral("--source=E"),
                             QStringLiteral("--service=tencent=") + sim.baseUrl(),
                             QStringLiteral("--key=") + key, QStringLiteral("--city=") + wholeCity};
    for (const QString &keyword : keywords)
        arguments << QStringLiteral("--keyword=") + keyword;
    HeadlessRun headless;
    const QStringList stored = headless.run(arguments);
    EXPECT_EQ(headless.exitCode, 0) << qPrintable(headless.output.left(3000));

    QString city, district;
    splitRegion(wholeCity, &city, &district);
    const auto asSent = [](double v) {
        return QString::number(coordinateText(v).toDouble(), 'g', 15);
    };
    QList<OfferedListing> offered;
    for (const QString &keyword : keywords) {
        for (int i = 0; i < total; ++i) {
            const SimListing l = simListing({city, district, keyword}, i);
            offered.append({l.name, l.phone, l.address, wholeCity, keyword + u' ', asSent(l.longitude),
                            asSent(l.latitude)});
        }
    }
    EXPECT_EQ(stored, acceptedListingRows(offered, QStringLiteral("数据源E"), headless.dir.path()));
    EXPECT_FALSE(stored.isEmpty());
}

} // namespace
