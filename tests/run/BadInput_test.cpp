#include "FakeRunView.h"
#include "FileBytes.h"
#include "ListingRows.h"
#include "RunControllerFixture.h"
#include "WorkListReader.h"
#include "run/RunController.h"
#include "store/SQLiteWrapper.h"
#include "util/FileHelpers.h"
#include "util/TextHelpers.h"

#include <QFile>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Input the user may type that has nothing to do with a city or a trade.
const QString tenThousand = QStringLiteral("'\"\\<b>").repeated(2000);
const QStringList hostileTexts = {
    QStringLiteral("Mc'Donald's"),
    QStringLiteral("\"餐饮\""),
    QStringLiteral("C:\\temp\\x\\"),
    QStringLiteral("<script>alert('x')</script>"),
    QStringLiteral("</textarea><img src=x onerror=alert(1)>"),
    QStringLiteral("🍜 火锅 😀"),
    QStringLiteral("x'); DROP TABLE keywordMeta; --"),
    QStringLiteral("@餐饮"),
    tenThousand,
};

class BadInputTest : public RunControllerFixture {
protected:
    // A work list left by an earlier run: a refused start must not touch it.
    void leaveEarlierWorkList() { run.dbconn().addKeyword(7, {QStringLiteral("旧城@@@@@@旧词")}, {}); }

    void expectNothingStarted(const std::string &what) {
        EXPECT_FALSE(view.stopEnabled) << what;
        EXPECT_TRUE(view.startEnabled) << what;
        EXPECT_EQ(view.caption, QStringLiteral("开始采集")) << what;
        EXPECT_FALSE(run.timer().isActive()) << what;
        EXPECT_FALSE(run.state().runActive) << what;
        EXPECT_EQ(view.panels[0], QString()) << what;
        EXPECT_TRUE(page.navigations.isEmpty()) << what;
        EXPECT_EQ(queuedEntries(path), QStringList{QStringLiteral("旧城@@@@@@旧词")}) << what;
    }
};

TEST_F(BadInputTest, HundredAndOneLinesInEitherBoxStartNothing) {
    QStringList lines;
    for (int i = 0; i < 101; ++i)
        lines.append(QStringLiteral("城%1").arg(i));
    leaveEarlierWorkList();
    const struct {
        QString cities;
        QString keywords;
        QStringList messages;
    } cases[] = {
        {lines.join('\n'), QStringLiteral("餐饮"), {"输入太多城市，超过了100个"}},
        {QStringLiteral("北京市"), lines.join('\n'), {"输入太多关键词，超过了100个"}},
        {lines.join("\r\n"),
         lines.join("\r\n"),
         {"输入太多城市，超过了100个", "输入太多关键词，超过了100个"}},
    };
    for (const auto &c : cases) {
        view.messages.clear();
        start(3, c.cities, c.keywords);
        EXPECT_EQ(view.messages, c.messages);
        expectNothingStarted(view.messages.value(0).toStdString());
    }
}

TEST_F(BadInputTest, QuotesBackslashesHtmlEmojiAndLongTextTravelIntactToTheListings) {
    for (const QString &text : hostileTexts) {
        const std::string what = text.left(40).toStdString();
        view.messages.clear();
        // Tianditu searches each city as a whole: the work list holds exactly what was typed.
        start(7, QStringLiteral("北京市\n") + text, text + QStringLiteral("\n装修"));
        ASSERT_TRUE(view.stopEnabled) << what << " " << view.messages.join('|').toStdString();
        EXPECT_TRUE(view.messages.isEmpty()) << what;
        EXPECT_EQ(run.state().currentKeyword, text) << what;
        const QStringList expected = {QStringLiteral("北京市@@@@@@装修"),
                                      text + QStringLiteral("@@@@@@") + text,
                                      text + QStringLiteral("@@@@@@装修")};
        EXPECT_EQ(queuedEntries(path), expected) << what;

        // Every search of the run becomes current with its texts as typed, and a
        // listing found for it keeps them.
        QStringList searched;
        while (view.stopEnabled) {
            const QString city = run.state().currentCity;
            const QString keyword = run.state().currentKeyword;
            searched.append(city + u'|' + keyword);
            run.addRowToTable(text + QStringLiteral("店") + QString::number(searched.size()), "13800138000",
                              text, city, keyword + u' ', "116.1", "39.9", "");
            run.commonCompletedQuery();
        }
        EXPECT_EQ(searched, (QStringList{QStringLiteral("北京市|") + text, QStringLiteral("北京市|装修"),
                                         text + u'|' + text, text + QStringLiteral("|装修")}))
            << what;
        run.store().flush();
        TSQLiteDatabase db(path);
        TSQLiteTable rows = db.getTable(QStringLiteral("SELECT title, address, city, keyword FROM ditudata "
                                                       "WHERE address = ? ORDER BY id"),
                                        {text});
        QStringList kept;
        for (; !rows.eof(); rows.next())
            kept.append(rows.fieldAsString("title") + u'|' + rows.fieldAsString("city") + u'|' +
                        rows.fieldAsString("keyword"));
        EXPECT_EQ(kept, (QStringList{text + QStringLiteral("店1|北京市|") + text + u' ',
                                     text + QStringLiteral("店2|北京市|装修 "),
                                     text + QStringLiteral("店3|") + text + u'|' + text + u' ',
                                     text + QStringLiteral("店4|") + text + QStringLiteral("|装修 ")}))
            << what;
        run.clearBtnClick();
    }
}

TEST_F(BadInputTest, NamesThatWouldSplitAWorkListEntryAreRefused) {
    leaveEarlierWorkList();
    const QString refusal = QStringLiteral("城市或关键词不能含有“@@@”，城市也不能以“@”结尾：");
    const struct {
        int source;
        const char *cities;
        const char *keywords;
        const char *culprit;
    } cases[] = {
        {7, "北京市", "餐@@@饮", "餐@@@饮"},       {7, "北京市", "装修\n@@@", "@@@"},
        {3, "北京市\n上@@@海", "餐饮", "上@@@海"}, {7, "北京市@", "餐饮", "北京市@"},
        {5, "北京@@", "餐饮", "北京@@"},           {7, "北京市", "@@@@", "@@@@"},
    };
    view.key = QStringLiteral("ABCDE-FGHIJ-KLMNO");
    for (const auto &c : cases) {
        view.messages.clear();
        start(c.source, QString::fromUtf8(c.cities), QString::fromUtf8(c.keywords));
        EXPECT_EQ(view.messages, QStringList{refusal + QString::fromUtf8(c.culprit)}) << c.culprit;
        expectNothingStarted(c.culprit);
    }
}

TEST_F(BadInputTest, ADatabaseThatFailsAtStartLeavesNoHalfStartedRun) {
    QSignalSpy errors(&run, &RunController::errorOccurred);
    QSignalSpy stops(&run, &RunController::runStopped);
    // Another program or a crash has left garbage where the database was.
    const QByteArray garbage = QByteArray("not a database at all ").repeated(300);
    writeBytes(path, garbage);
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    view.source = 3;
    view.cityText = QStringLiteral("北京市");
    view.keywordText = QStringLiteral("餐饮");

    EXPECT_FALSE(run.guarded([this] { run.caijiClick(view.input()); }));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_FALSE(errors.first().value(0).toString().isEmpty());
    EXPECT_EQ(stops.size(), 0) << "a run that never started does not report a stop";
    EXPECT_FALSE(view.stopEnabled);
    EXPECT_TRUE(view.startEnabled);
    EXPECT_EQ(view.caption, QStringLiteral("开始采集"));
    EXPECT_FALSE(run.timer().isActive());
    EXPECT_FALSE(run.state().runActive);
    EXPECT_EQ(view.panels[0], QString());
    EXPECT_TRUE(page.navigations.isEmpty());
    run.Timer1Timer();
    EXPECT_TRUE(page.scripts.isEmpty()) << "no tick reaches a driver";
    EXPECT_EQ(readBytes(path), garbage) << "the file is left as it was";
}

// The division list in the data folder, as a user may have left it.
TEST_F(BadInputTest, AnEditedDivisionListNeverBreaksTheStart) {
    const QByteArray bundled = readBytes(divisionFile());
    const QString bundledText = QStringDecoder("GBK").decode(bundled);
    QByteArray random;
    for (int i = 0; i < 20000; ++i)
        random.append(char((i * 7919 + 13) % 256));
    const QByteArray longLine = QByteArray("110000 北京市\r\n110100 市辖区\r\n110101 ") +
                                QByteArray("东城区").repeated(200000) + "\r\n";
    const QByteArray atSigns =
        QStringLiteral("110000 北京市\r\n110100 市辖区\r\n110101 东@@@城区\r\n110102 西城区@\r\n"
                       "110105 朝阳区\r\n110106 @丰台区\r\n")
            .toUtf8();
    const struct {
        const char *name;
        QByteArray bytes;
        QStringList firstDistricts; // district entries of 北京市 / 餐饮, in order
        qsizetype districtCount;
    } cases[] = {
        {"bundled GBK", bundled, {"东城区", "西城区", "朝阳区"}, 16},
        {"saved as UTF-8", bundledText.toUtf8(), {"东城区", "西城区", "朝阳区"}, 16},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + bundledText.toUtf8(), {"东城区", "西城区", "朝阳区"}, 16},
        {"empty", QByteArray(), {}, 0},
        {"random bytes", random, {}, 0},
        {"very long line", longLine, {QStringLiteral("东城区").repeated(200000)}, 1},
        {"names with at signs", atSigns, {"朝阳区", "@丰台区"}, 2},
    };
    for (const auto &c : cases) {
        writeBytes(divisionFile(), c.bytes);
        view.messages.clear();
        start(3, QStringLiteral("北京市"), QStringLiteral("餐饮"));
        ASSERT_TRUE(view.stopEnabled) << c.name;
        EXPECT_TRUE(view.messages.isEmpty()) << c.name;
        QStringList districts;
        for (const QString &entry : queuedEntries(path)) {
            const QStringList parts = splitString(entry, QStringLiteral("@@@"));
            ASSERT_EQ(parts.size(), 3) << c.name << " " << entry.left(60).toStdString();
            EXPECT_EQ(parts[0], QStringLiteral("北京市")) << c.name;
            EXPECT_EQ(parts[2], QStringLiteral("餐饮")) << c.name;
            districts.append(parts[1]);
        }
        EXPECT_EQ(districts.mid(0, c.firstDistricts.size()), c.firstDistricts) << c.name;
        EXPECT_EQ(districts.size(), c.districtCount) << c.name;
        run.stopBtnClick();
        EXPECT_EQ(readBytes(divisionFile()), c.bytes) << "the user's file is only read: " << c.name;
    }
}

} // namespace
