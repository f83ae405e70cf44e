#include "RecordedIntakeOutput.h"
#include "collect/ListingTableModel.h"
#include "collect/ResultIntake.h"
#include "collect/RunState.h"
#include "store/DBconn.h"
#include "store/ListingStore.h"
#include "store/SQLiteWrapper.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

const QString M = QStringLiteral("13800138000");
const QString N = QStringLiteral("13912345678");
const QString L = QStringLiteral("020-87654321");

class ResultIntakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        DBconn(path).initDB();
        state.dataSourceLabel = QStringLiteral("数据源C");
        state.dituType = 3;
    }

    void add(const QString &title, const QString &phone, const QString &address = QStringLiteral("某路1号")) {
        intake.addRowToTable(title, phone, address, QStringLiteral("广州市"), QStringLiteral("餐饮 "),
                             QStringLiteral("113.1"), QStringLiteral("23.1"), QStringLiteral("http://x/1"));
    }

    qint64 storedRows() {
        store.flush();
        TSQLiteDatabase db(path);
        return db.getTable(QStringLiteral("SELECT count(*) AS n FROM ditudata"))
            .fieldAsInteger(QStringLiteral("n"));
    }

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("dwz.db"));
    RunState state;
    RecordedIntakeOutput view;
    IntakeOptions options;
    ListingTableModel grid;
    ListingStore store{path};
    ResultIntake intake{state, view, grid, store};
};

TEST(SplitPhoneText, SeparatesMobilesFromLandlines) {
    struct Case {
        QString text, mobiles, landlines;
    };
    const Case cases[] = {
        {M + ";" + L, M + " ", L},
        {M + "/" + N, M + " " + N + " ", ""},
        {L + "(" + M + ")", M + " ", L + " ()"},
        {M + "，" + N + "|" + L, M + " " + N + " ", "  " + L},
        {"", "", ""},
        {"0" + M, M + " ", "0"}, // the match may sit inside an item
        {"12345", "", "12345"},  // too short for a mobile
        {QStringLiteral("１３８００１３８０００"), "",
         QStringLiteral("１３８００１３８０００")}, // full-width digits are no match
    };
    for (const Case &c : cases) {
        const SplitPhones split = splitPhoneText(c.text);
        EXPECT_EQ(split.mobiles, c.mobiles) << c.text.toStdString();
        EXPECT_EQ(split.landlines.trimmed(), c.landlines.trimmed()) << c.text.toStdString();
    }
}

TEST_F(ResultIntakeTest, WritesTheGridRowAndCountsIt) {
    add(QStringLiteral(" 老王餐厅 "), QStringLiteral("电话：") + M + ";" + L);
    EXPECT_EQ(view.counter, "1");
    EXPECT_EQ(intake.filledRows(), 1);
    EXPECT_EQ(grid.gridRowCount(), 2) << "the first listing fills the empty row";
    const QStringList expected = {"",      "1",       "老王餐厅",   M,           L, "某路1号", "广州市",
                                  "餐饮 ", "数据源C", "113.1,23.1", "http://x/1"};
    for (int column = 0; column < ListingTableModel::columnCountValue; ++column)
        EXPECT_EQ(grid.cell(1, column), expected[column]) << "column " << column;
    EXPECT_EQ(state.lastTitle, " 老王餐厅 ");
    EXPECT_EQ(storedRows(), 1);
}

TEST_F(ResultIntakeTest, PhoneLabelsAreTakenOut) {
    add("a", QStringLiteral("电话:") + M);
    EXPECT_EQ(grid.cell(1, 3), M);
    intake.addRowToTable(QStringLiteral("某某餐厅"), N, QStringLiteral("中山路"), "c", "k", "", "", "");
    EXPECT_EQ(grid.cell(2, 9), QString()) << "no coordinates without both values";
}

// Every listing left out is counted, with its reason: the user's options, and
// listings that carry nothing to keep (no name, a phone text without a number).
TEST_F(ResultIntakeTest, FiltersDropWithTheirMessagesAndCountEveryListingLeftOut) {
    struct Case {
        bool contactOnly, noLandline;
        QString title, phone, exclude;
        std::optional<FilterReason> reason; // none: accepted
        QString status1;
    };
    const Case cases[] = {
        {false, false, "暂无店", "暂无", "", FilterReason::PhoneInWords, ""},
        {false, false, "", M, "", FilterReason::NoTitle, ""},
        {true, false, "无号码店", " ", "", FilterReason::NoContact, "过滤没有联系方式数据：无号码店"},
        {true, false, "标签店", "电话:", "", std::nullopt, ""},
        {true, true, "标签店2", "电话:", "", FilterReason::LandlineOnly, "过滤座机数据：标签店2 "},
        {false, true, "座机店", L, "", FilterReason::LandlineOnly, "过滤座机数据：座机店 " + L},
        {false, true, "双号店", M + " " + L, "", std::nullopt, ""},
        {false, false, "某某店", M, "店", FilterReason::ExcludeWord, ""},
        {false, false, "某某馆", N, "店 ", std::nullopt, ""}, // an empty exclude word matches nothing
        {false, false, "空号店", "", "", std::nullopt, ""},
    };
    for (const Case &c : cases) {
        options.contactOnly = c.contactOnly;
        intake.setOptions(options);
        options.noLandline = c.noLandline;
        intake.setOptions(options);
        state.excludeList = c.exclude.isEmpty() ? QStringList() : QStringList(c.exclude.split(' '));
        view.panels[1].clear();
        const QString before = view.counter;
        const qint64 filteredBefore = intake.filteredTotal();
        const qint64 reasonBefore = c.reason ? intake.filteredTotal(*c.reason) : 0;
        add(c.title, c.phone, c.title); // the address differs per case so nothing is a duplicate
        EXPECT_EQ(view.counter != before, !c.reason) << c.title.toStdString();
        EXPECT_EQ(view.panels[1], c.status1) << c.title.toStdString();
        EXPECT_EQ(intake.filteredTotal() - filteredBefore, c.reason ? 1 : 0) << c.title.toStdString();
        if (c.reason) {
            EXPECT_EQ(intake.filteredTotal(*c.reason) - reasonBefore, 1) << c.title.toStdString();
        }
    }
    EXPECT_EQ(intake.offeredTotal(),
              intake.acceptedTotal() + intake.filteredTotal() + intake.duplicateTotal());
    // With the no-landline option only the mobile number is kept.
    ASSERT_EQ(grid.cell(2, 2), QStringLiteral("双号店"));
    EXPECT_EQ(grid.cell(2, 3), M);
    EXPECT_EQ(grid.cell(2, 4), QString());
}

// A note beside the numbers is no reason to lose the lead: the numbers stay,
// the words go.
TEST_F(ResultIntakeTest, NumbersBesideAChineseNoteAreKept) {
    struct Case {
        QString phone, mobiles, landlines;
    };
    const Case cases[] = {
        {"17782449046(微信同号)", "17782449046", ""},
        {M + "（手机）;" + L, M, L},
        {L + " 转 8", "", L + " 8"},
        {"手机" + M + "/座机" + L, M, L},
    };
    for (const Case &c : cases) {
        add(QStringLiteral("店") + c.phone, c.phone);
        const int row = intake.filledRows();
        EXPECT_EQ(grid.cell(row, 2), QStringLiteral("店") + c.phone) << c.phone.toStdString();
        EXPECT_EQ(grid.cell(row, 3), c.mobiles) << c.phone.toStdString();
        EXPECT_EQ(grid.cell(row, 4), c.landlines) << c.phone.toStdString();
    }
    EXPECT_EQ(intake.filteredTotal(), 0);
}

// Coordinates that are no numbers on the globe are kept as none and counted;
// the listing itself is kept.
TEST_F(ResultIntakeTest, CoordinatesOffTheGlobeAreNotKept) {
    struct Case {
        QString x, y;
        bool kept;
    };
    const Case cases[] = {
        {"113.264385", "23.129112", true}, {" -73.5 ", "45", true}, {"abc", "23.1", false},
        {"=1+1", "23.1", false},           {"999", "23.1", false},  {"113.2", "1e308", false},
        {"113.2", "nan", false},           {"113.2", "", false},
    };
    qint64 cleared = 0;
    for (const Case &c : cases) {
        intake.addRowToTable(QStringLiteral("点") + c.x + c.y, M, QStringLiteral("路"),
                             QStringLiteral("广州市"), QStringLiteral("餐饮 "), c.x, c.y, QString());
        const int row = intake.filledRows();
        EXPECT_EQ(grid.cell(row, 9), c.kept ? c.x.trimmed() + ',' + c.y.trimmed() : QString())
            << c.x.toStdString() << ' ' << c.y.toStdString();
        cleared += c.kept ? 0 : 1;
        EXPECT_EQ(intake.coordinatesCleared(), cleared);
    }
    store.flush();
    TSQLiteDatabase db(path);
    EXPECT_EQ(db.getTable(QStringLiteral("SELECT count(*) AS n FROM ditudata WHERE x = '' AND y = ''"))
                  .fieldAsInteger(QStringLiteral("n")),
              cleared);
}

TEST_F(ResultIntakeTest, WholeRecordRuleDropsOnlyExactRepeats) {
    add("店", M + ";" + L);
    add("店", M + ";" + L);
    EXPECT_EQ(view.counter, "1");
    EXPECT_EQ(view.panels[1], "去重：店");
    add("店", M + ";" + L, QStringLiteral("另一路"));
    EXPECT_EQ(view.counter, "2");
}

TEST_F(ResultIntakeTest, PhoneRuleIgnoresTitleAndAddressAndChangesTakeEffectAtOnce) {
    options.dedupByPhone = true;
    intake.setOptions(options);
    add("甲", M);
    add("乙", M, "别处");
    EXPECT_EQ(view.counter, "1");
    add("丙", "", "无号");
    add("丁", "", "无号2");
    EXPECT_EQ(view.counter, "3") << "listings without any phone are never duplicates by phone";
    // ... unless they are the same listing again, as a search done again
    // after a stop or a resume brings it.
    add("丙", "", "无号");
    EXPECT_EQ(view.counter, "3");
    options.dedupByPhone = false;
    intake.setOptions(options);
    add("乙", M, "别处");
    EXPECT_EQ(view.counter, "4");
}

TEST_F(ResultIntakeTest, GridKeepsFiveThousandRowsWhileDitudataKeepsEverything) {
    for (int i = 1; i <= ResultIntake::maxGridRows; ++i)
        add(QStringLiteral("店%1").arg(i), "");
    EXPECT_EQ(intake.filledRows(), 5000);
    EXPECT_EQ(grid.gridRowCount(), 5001);

    add(QStringLiteral("第5001家"), "");
    EXPECT_EQ(intake.filledRows(), 1);
    EXPECT_EQ(grid.gridRowCount(), 2);
    EXPECT_EQ(grid.cell(1, 1), "1");
    EXPECT_EQ(grid.cell(1, 2), QStringLiteral("第5001家"));
    EXPECT_EQ(view.counter, "5001") << "the counter goes on counting";

    add(QStringLiteral("店1"), "");
    EXPECT_EQ(view.counter, "5001") << "a listing shown before the grid emptied is still a duplicate";
    EXPECT_EQ(storedRows(), 5001);
}

TEST_F(ResultIntakeTest, AListingShownWhileTheStoreIsLockedIsStillStored) {
    TSQLiteDatabase other(path);
    other.execSQL(QStringLiteral("BEGIN IMMEDIATE"));
    // The batch that fills up meets the lock: its write fails and is reported,
    // but every listing shown is still held for the next write.
    QSignalSpy failed(&store, &ListingStore::writeFailed);
    bool reported = false;
    for (int i = 1; i <= ListingStore::commitBatchRows; ++i) {
        add(QStringLiteral("店%1").arg(i), M, QStringLiteral("路%1").arg(i));
        if (!failed.isEmpty() && !reported)
            reported = failed.first().at(1).toBool() && i == ListingStore::commitBatchRows;
    }
    EXPECT_TRUE(reported);
    EXPECT_EQ(failed.size(), 1);
    EXPECT_EQ(view.counter, QString::number(ListingStore::commitBatchRows));
    EXPECT_EQ(store.pendingCount(), ListingStore::commitBatchRows);
    add(QStringLiteral("店1"), M, QStringLiteral("路1"));
    EXPECT_EQ(intake.duplicateTotal(), 1) << "a waiting listing is a duplicate like a stored one";

    other.execSQL(QStringLiteral("COMMIT"));
    EXPECT_EQ(storedRows(), ListingStore::commitBatchRows);
}

TEST_F(ResultIntakeTest, ClearGridResetsNumberingAndCounter) {
    add("a", M);
    add("b", N);
    intake.clearGrid();
    EXPECT_EQ(view.counter, "0");
    EXPECT_EQ(grid.gridRowCount(), 2);
    add("c", "");
    EXPECT_EQ(grid.cell(1, 1), "1");
    EXPECT_EQ(view.counter, "1");
}

} // namespace
