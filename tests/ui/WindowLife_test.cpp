#include "TestWorkspace.h"
#include "WorkListReader.h"
#include "collect/ListingTableModel.h"
#include "run/RunController.h"
#include "run/RunProgress.h"
#include "sources/SourceProfile.h"
#include "store/KeyUsage.h"
#include "store/SQLiteWrapper.h"
#include "ui/MessageBox.h"
#include "ui/StatusPanels.h"
#include "ui/TForm1.h"
#include "ui/TForm3.h"
#include "ui/TForm5.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString tencentKey = QStringLiteral("ABCDE-FGHIJ-KLMNO-PQRST-UVWXY-Z1234");

// The diagnostic lines written while it lives.
class MemoLines {
public:
    MemoLines() {
        QLoggingCategory::setFilterRules(QStringLiteral("quorvant.memo.debug=true"));
        s_lines = &lines;
        s_previous = qInstallMessageHandler(collect);
    }
    ~MemoLines() {
        qInstallMessageHandler(s_previous);
        s_lines = nullptr;
        QLoggingCategory::setFilterRules(QString());
    }
    QStringList lines;

private:
    static void collect(QtMsgType type, const QMessageLogContext &context, const QString &text) {
        if (s_lines && context.category && qstrcmp(context.category, "quorvant.memo") == 0)
            s_lines->append(text);
        else if (s_previous)
            s_previous(type, context, text);
    }
    static inline QStringList *s_lines = nullptr;
    static inline QtMessageHandler s_previous = nullptr;
};

// The main window as a sales team lives in it: every click answers, the store
// is in sight, the window takes the room it is given.
class WindowLifeTest : public ::testing::Test {
protected:
    void SetUp() override {
        MessageBox::setHook([this](MessageBox::Kind, const QString &text) { messages.append(text); });
        MessageBox::setQuestionHook([this](const QString &text) {
            questions.append(text);
            return answer;
        });
        open();
    }
    void TearDown() override {
        window.reset();
        MessageBox::setHook({});
        MessageBox::setQuestionHook({});
    }
    void open() {
        window = std::make_unique<TForm1>();
        ASSERT_TRUE(window->FormCreate());
    }
    template <typename W> W *child(const char *name) {
        W *widget = window->centralWidget()->findChild<W *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void type(int source, const QString &cities, const QString &keywords) {
        window->setCheckedSource(source);
        child<QPlainTextEdit>("cityMemo")->setPlainText(cities);
        child<QPlainTextEdit>("keywordMemo")->setPlainText(keywords);
    }
    QString text(const char *label) { return child<QLabel>(label)->text(); }
    // count listings 店1 … 店count of 北京市 in the store, in one transaction.
    void storeListings(int count) {
        TSQLiteDatabase db(workspace.databasePath());
        db.execSQL(QStringLiteral("BEGIN"));
        for (int i = 1; i <= count; ++i)
            db.execSQL(QStringLiteral("INSERT INTO ditudata(title, city) VALUES (?, '北京市')"),
                       {QStringLiteral("店%1").arg(i)});
        db.execSQL(QStringLiteral("COMMIT"));
    }
    void addListing(const QString &title) {
        window->controller().addRowToTable(title, QStringLiteral("13800138000"), QStringLiteral("路"),
                                           QStringLiteral("北京市"), QStringLiteral("餐饮 "), "", "", "");
    }

    TestWorkspace workspace;
    QStringList messages;
    QStringList questions;
    bool answer = true;
    std::unique_ptr<TForm1> window;
};

TEST_F(WindowLifeTest, EveryClickThatCannotGoOnSaysWhyAndWhatToDo) {
    struct Case {
        const char *name;
        std::function<void()> act;
        QString question; // the start of what is asked, or
        QString message;  // the start of what is told
        bool runningAfter;
    };
    const Case cases[] = {
        {"Tencent without a key",
         [this] {
             window->settingsDialog().keyEdit()->clear();
             type(5, "北京市", "餐饮");
             window->caijiClick();
         },
         "", "腾讯地图需要一个key才能使用。请在打开的“参数设置”中填写 Key", false},
        {"clearing an empty store", [this] { window->clearBtnClick(); }, "", "库中没有数据，不需要清空",
         false},
        {"a quota the work list exceeds",
         [this] {
             KeyUsageBook(workspace.databasePath()).record(5, tencentKey, 195, 0, false);
             window->settingsDialog().keyEdit()->setText(tencentKey);
             type(5, "北京市", "餐饮");
             window->caijiClick();
         },
         "本次共 ", "", false},
        {"a keyword in the city box",
         [this] {
             type(7, "酒店", "餐饮");
             window->caijiClick();
         },
         "酒店 不是已知的城市或区县", "", false},
        {"more cities than a run takes",
         [this] {
             QStringList lines;
             for (int i = 0; i < 101; ++i)
                 lines.append(QStringLiteral("城%1").arg(i));
             type(7, lines.join('\n'), "餐饮");
             window->caijiClick();
         },
         "", "输入太多城市，超过了100个", false},
        {"clearing during a run",
         [this] {
             type(7, "北京市", "餐饮");
             window->caijiClick();
             questions.clear();
             window->clearBtnClick();
         },
         "", "正在采集，不能清空。请先点“停止采集”", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        questions.clear();
        answer = false; // "取消" wherever a question comes
        c.act();
        if (!c.question.isEmpty()) {
            ASSERT_EQ(questions.size(), 1) << questions.join('|').toStdString();
            EXPECT_TRUE(questions[0].startsWith(c.question)) << questions[0].toStdString();
        } else {
            ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
            EXPECT_TRUE(messages[0].startsWith(c.message)) << messages[0].toStdString();
        }
        EXPECT_EQ(window->controller().isRunning(), c.runningAfter);
        if (window->controller().isRunning())
            window->stopBtnClick();
    }
    EXPECT_TRUE(window->settingsDialog().isVisible()) << "the key is asked for where it is typed";
}

TEST_F(WindowLifeTest, ClosingDuringARunAsksAndYesStopsItAsTheStopButtonDoes) {
    const QString closeQuestion = QStringLiteral("正在采集，退出后可下次继续。确定退出？");
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    type(7, "北京市\n上海市", "餐饮");
    window->caijiClick();
    ASSERT_TRUE(window->controller().isRunning()) << messages.join('|').toStdString();
    addListing(QStringLiteral("北京店"));
    window->controller().commonCompletedQuery();

    questions.clear();
    answer = false;
    EXPECT_FALSE(window->close());
    EXPECT_EQ(questions, QStringList{closeQuestion});
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->controller().isRunning()) << "否 leaves the run going";

    questions.clear();
    answer = true;
    {
        MemoLines memo;
        EXPECT_TRUE(window->close());
        EXPECT_EQ(questions, QStringList{closeQuestion});
        EXPECT_FALSE(window->isVisible());
        EXPECT_FALSE(window->controller().isRunning());
        EXPECT_EQ(window->statusText(0), "已停止");
        const QString summary = summaryText(window->controller().lastSummary());
        EXPECT_TRUE(summary.startsWith(QStringLiteral("已停止。完成搜索 1/2，入库 1 条")))
            << summary.toStdString();
        EXPECT_EQ(text("summaryLabel"), summary);
        // The log keeps one line per entry.
        const QString logged = QString(summary).replace(QLatin1Char('\n'), QLatin1Char(' '));
        EXPECT_TRUE(std::any_of(memo.lines.begin(), memo.lines.end(), [&](const QString &line) {
            return line.endsWith(logged);
        })) << memo.lines.join('\n').toStdString();
    }
    EXPECT_EQ(window->controller().dbconn().leftoverSearches(), 1) << "the work list is kept";

    // Taken up at the next start; an idle window closes without a word.
    window.reset();
    open();
    questions.clear();
    window->caijiClick();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(window->controller().isRunning());
    window->stopBtnClick();
    questions.clear();
    window->show();
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(questions.isEmpty()) << questions.join('|').toStdString();
}

TEST_F(WindowLifeTest, TheWindowSaysCollectingOnlyOnceTheLastQuestionIsAnswered) {
    // What the start and stop buttons say, and whether the status bar says 正在采集.
    const auto look = [this] {
        auto *start = child<QPushButton>("caiji");
        return std::tuple{start->text(), start->isEnabled(), child<QPushButton>("stopBtn")->isEnabled(),
                          window->statusText(0).startsWith(QStringLiteral("正在采集"))};
    };
    KeyUsageBook(workspace.databasePath()).record(5, tencentKey, 195, 0, false);
    window->settingsDialog().keyEdit()->setText(tencentKey);
    type(5, "北京市", "餐饮");
    const auto before = look();
    ASSERT_EQ(std::get<0>(before), "开始采集");
    std::remove_const_t<decltype(before)> whileAsked;
    MessageBox::setQuestionHook([&](const QString &text) {
        questions.append(text);
        whileAsked = look();
        return answer;
    });
    for (const bool goOn : {false, true}) {
        SCOPED_TRACE(goOn ? "继续" : "取消");
        questions.clear();
        answer = goOn;
        window->caijiClick();
        ASSERT_EQ(questions.size(), 1) << questions.join('|').toStdString();
        EXPECT_TRUE(questions[0].startsWith(QStringLiteral("本次共 "))) << questions[0].toStdString();
        EXPECT_TRUE(whileAsked == before) << "the question is open: nothing runs yet";
        EXPECT_EQ(window->controller().isRunning(), goOn);
        if (!goOn) {
            EXPECT_TRUE(look() == before) << "取消 leaves the window as it was";
            continue;
        }
        const auto [caption, startEnabled, stopEnabled, collecting] = look();
        EXPECT_EQ(caption, "正在采集");
        EXPECT_FALSE(startEnabled);
        EXPECT_TRUE(stopEnabled);
        EXPECT_TRUE(collecting) << window->statusText(0).toStdString();
        window->stopBtnClick();
    }
}

TEST_F(WindowLifeTest, TheCountersNameWhatTheyCountThisRunAndTheStore) {
    const auto counter = [this] {
        const auto *unit = window->centralWidget()->findChild<QLabel *>(QStringLiteral("resultUnitLabel"));
        return (text("Label3") + text("resultNumLabel") + QLatin1Char(' ') +
                (unit ? unit->text() : QStringLiteral("(no unit)")))
            .toStdString();
    };
    EXPECT_EQ(counter(), "本次入库：0 条");
    // Two runs of one work list, with two listings and then one.
    const QStringList titles[] = {{QStringLiteral("甲店"), QStringLiteral("乙店")}, {QStringLiteral("丙店")}};
    type(7, "北京市\n上海市", "餐饮");
    answer = true; // the second start takes the first run up
    qint64 stored = 0;
    for (const QStringList &run : titles) {
        SCOPED_TRACE(run.join(' ').toStdString());
        window->caijiClick();
        ASSERT_TRUE(window->controller().isRunning()) << messages.join('|').toStdString();
        EXPECT_EQ(counter(), "本次入库：0 条");
        for (const QString &title : run)
            addListing(title);
        stored += run.size();
        const QString accepted = QString::number(run.size());
        EXPECT_EQ(counter(), QStringLiteral("本次入库：%1 条").arg(accepted).toStdString());
        EXPECT_TRUE(text("totalsLabel").startsWith(QStringLiteral("本次入库 ") + accepted))
            << text("totalsLabel").toStdString();
        window->controller().commonCompletedQuery();
        if (window->controller().isRunning())
            window->stopBtnClick();
        EXPECT_EQ(counter(), QStringLiteral("本次入库：%1 条").arg(accepted).toStdString());
        EXPECT_TRUE(text("summaryLabel").contains(QStringLiteral("，入库 %1 条").arg(accepted)))
            << text("summaryLabel").toStdString();
        EXPECT_EQ(text("storedLabel"), QStringLiteral("库中共 %1 条").arg(stored));
    }
    window->clearBtnClick();
    EXPECT_EQ(counter(), "本次入库：0 条");
    const QRect number = child<QLabel>("resultNumLabel")->geometry();
    const auto *unitLabel = window->centralWidget()->findChild<QLabel *>(QStringLiteral("resultUnitLabel"));
    ASSERT_NE(unitLabel, nullptr);
    const QRect unit = unitLabel->geometry();
    EXPECT_GT(unit.left(), number.right()) << "the unit follows the number";
    EXPECT_GT(child<QLabel>("resultNumLabel")->x(), child<QLabel>("Label3")->geometry().right());
}

TEST_F(WindowLifeTest, CitiesTickedInTheCityDialogAreCountedBesideTheCityBox) {
    auto *count = child<QLabel>("selectedCitiesLabel");
    ASSERT_NE(count, nullptr);
    EXPECT_FALSE(count->isVisibleTo(window.get()));
    TForm3 &dialog = window->cityDialog();
    dialog.initCityTreeview();
    const auto group = [&dialog](const QString &name) -> QTreeWidgetItem * {
        const QList<QTreeWidgetItem *> found = dialog.treeView()->findItems(name, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    };
    const auto tick = [&dialog](QTreeWidgetItem *node, bool checked) {
        TForm3::SetChecked(node, checked);
        dialog.tvToggleCheckbox(node, true);
    };
    QTreeWidgetItem *hebei = group(QStringLiteral("河北省"));
    QTreeWidgetItem *municipalities = group(QStringLiteral("直辖市"));
    ASSERT_NE(hebei, nullptr);
    ASSERT_NE(municipalities, nullptr);
    const struct {
        const char *name;
        std::function<void()> act;
        QString shown; // empty: nothing said
    } steps[] = {
        {"a province", [&] { tick(hebei, true); }, "已选 11 个城市"},
        {"and the municipalities", [&] { tick(municipalities, true); }, "已选 15 个城市"},
        {"one city less", [&] { tick(hebei->child(0), false); }, "已选 14 个城市"},
        {"the dialog's 清空", [&] { dialog.ClearBtnClick(); }, ""},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(int(dialog.getSelectedCity(false).size()), dialog.selectedCityCount());
        EXPECT_EQ(count->isVisibleTo(window.get()), !step.shown.isEmpty());
        if (!step.shown.isEmpty()) {
            EXPECT_EQ(count->text(), step.shown);
        }
    }
}

TEST_F(WindowLifeTest, EachSourceButtonNamesItsService) {
    for (SourceId id : allSources) {
        const SourceProfile &source = sourceProfile(id);
        const QString tip = child<QRadioButton>(source.radioName())->toolTip();
        EXPECT_TRUE(tip.startsWith(source.label() + QStringLiteral(" — ") + source.serviceName()))
            << tip.toStdString();
        EXPECT_EQ(tip.contains(QStringLiteral("Key")), source.keysInSettings()) << tip.toStdString();
    }
    EXPECT_TRUE(child<QRadioButton>("TengxunRadioBtn")->toolTip().contains(QStringLiteral("腾讯地图")));
}

TEST_F(WindowLifeTest, AStopSaysStoppedTheSummaryCountsWhatTheBarShowsAndClearingResetsBoth) {
    type(7, "北京市\n上海市\n广州市", "餐饮");
    window->caijiClick();
    ASSERT_TRUE(window->controller().isRunning()) << messages.join('|').toStdString();
    addListing(QStringLiteral("北京店"));
    window->controller().commonCompletedQuery();
    window->stopBtnClick();
    EXPECT_EQ(window->statusText(0), "已停止");
    auto *bar = child<QProgressBar>("runProgress");
    EXPECT_EQ(bar->value(), 1);
    EXPECT_EQ(bar->maximum(), 3);
    EXPECT_TRUE(
        text("summaryLabel")
            .startsWith(
                QStringLiteral("已停止。完成搜索 %1/%2，入库 1 条").arg(bar->value()).arg(bar->maximum())))
        << text("summaryLabel").toStdString();
    EXPECT_TRUE(text("summaryLabel").contains(QStringLiteral("还有 2 项未完成")));

    // Taken up from the boxes' question: they show what it searches.
    type(7, "天津市", "装修");
    answer = true;
    window->caijiClick();
    ASSERT_EQ(questions.size(), 1);
    ASSERT_TRUE(window->controller().isRunning());
    EXPECT_EQ(child<QPlainTextEdit>("cityMemo")->toPlainText(), "北京市\n上海市\n广州市");
    EXPECT_EQ(child<QPlainTextEdit>("keywordMemo")->toPlainText(), "餐饮");
    window->controller().commonCompletedQuery();
    window->stopBtnClick();
    EXPECT_EQ(bar->value(), 2);
    EXPECT_TRUE(text("summaryLabel").startsWith(QStringLiteral("已停止。完成搜索 2/3（本次 1）")))
        << text("summaryLabel").toStdString();

    window->clearBtnClick();
    EXPECT_EQ(text("storedLabel"), "库中共 0 条");
    EXPECT_EQ(bar->value(), 0);
    EXPECT_FALSE(bar->isTextVisible());
    EXPECT_EQ(text("summaryLabel"), "");
    EXPECT_EQ(text("totalsLabel"), "");
}

TEST_F(WindowLifeTest, ARestartShowsTheLatestStoredListingsInTheGrid) {
    for (const char *title : {"甲店", "乙店", "丙店"})
        addListing(QString::fromUtf8(title));
    window->controller().store().flush();
    window.reset();
    open();
    QSignalSpy loaded(window.get(), &TForm1::storedListingsLoaded);
    ASSERT_TRUE(loaded.wait(10000));
    ListingTableModel &grid = window->controller().grid();
    ASSERT_EQ(grid.gridRowCount(), 4);
    EXPECT_EQ(grid.cell(1, 1), "1");
    EXPECT_EQ(grid.cell(1, 2), "甲店");
    EXPECT_EQ(grid.cell(3, 2), "丙店");
    EXPECT_EQ(grid.cell(3, 3), "13800138000");
    EXPECT_EQ(grid.cell(3, 6), "北京市");
    EXPECT_EQ(text("storedLabel"), "库中共 3 条");
    EXPECT_EQ(text("resultNumLabel"), "0") << "the counter counts what is accepted from now on";
    addListing(QStringLiteral("丁店"));
    EXPECT_EQ(grid.cell(4, 1), "4");
    EXPECT_EQ(grid.cell(4, 2), "丁店");
}

TEST_F(WindowLifeTest, ALargeStoreShowsItsNewestFiveThousandRows) {
    storeListings(5003);
    window.reset();
    open();
    QSignalSpy loaded(window.get(), &TForm1::storedListingsLoaded);
    ASSERT_TRUE(loaded.wait(10000));
    ListingTableModel &grid = window->controller().grid();
    ASSERT_EQ(grid.gridRowCount(), 5001);
    EXPECT_EQ(grid.cell(1, 2), "店4");
    EXPECT_EQ(grid.cell(5000, 2), "店5003");
    EXPECT_EQ(grid.cell(5000, 1), "5000");
    EXPECT_EQ(text("storedLabel"), "库中共 5003 条");
}

TEST_F(WindowLifeTest, AGridThatShowsOnlyTheNewestRowsSaysSo) {
    auto *note = child<QLabel>("gridNoteLabel");
    ASSERT_NE(note, nullptr);
    addListing(QStringLiteral("甲店"));
    EXPECT_FALSE(note->isVisibleTo(window.get())) << note->text().toStdString();
    storeListings(5002);
    window.reset();
    open();
    QSignalSpy loaded(window.get(), &TForm1::storedListingsLoaded);
    ASSERT_TRUE(loaded.wait(10000));
    note = child<QLabel>("gridNoteLabel");
    EXPECT_TRUE(note->isVisibleTo(window.get()));
    EXPECT_EQ(note->text(), "表格显示最新 5000 条，库中共 5003 条");

    // A run passes the grid's limit: the grid starts again at 1, the store keeps all.
    type(7, "北京市", "餐饮");
    window->caijiClick();
    ASSERT_TRUE(window->controller().isRunning()) << messages.join('|').toStdString();
    addListing(QStringLiteral("新店"));
    ASSERT_EQ(window->controller().grid().cell(1, 2), "新店");
    EXPECT_EQ(note->text(), "表格显示最新 1 条，库中共 5004 条");
    window->stopBtnClick();
    EXPECT_EQ(note->text(), "表格显示最新 1 条，库中共 5004 条");

    answer = true;
    window->clearBtnClick();
    EXPECT_FALSE(note->isVisibleTo(window.get()));
    EXPECT_EQ(note->text(), "");
}

TEST_F(WindowLifeTest, TheKeywordColumnShowsTheKeywordWithoutItsBlanks) {
    struct Case {
        const char *kept;
        const char *shown;
    };
    const Case cases[] = {{"餐饮 ", "餐饮"}, {" 酒店\u3000", "酒店"}, {"装修", "装修"}, {"", ""}};
    RunController &run = window->controller();
    for (const Case &c : cases)
        run.addRowToTable(QStringLiteral("店") + QString::fromUtf8(c.kept), QStringLiteral("13800138000"),
                          QStringLiteral("路"), QStringLiteral("北京市"), QString::fromUtf8(c.kept), "", "",
                          "");
    run.store().flush();
    QAbstractItemModel *shown = child<QTableView>("StringGrid1")->model();
    TSQLiteDatabase db(workspace.databasePath());
    TSQLiteTable stored = db.getTable(QStringLiteral("SELECT keyword FROM ditudata ORDER BY id"));
    ASSERT_EQ(stored.count(), int(std::size(cases)));
    for (int row = 0; row < int(std::size(cases)); ++row, stored.next()) {
        const Case &c = cases[row];
        SCOPED_TRACE(c.kept);
        EXPECT_EQ(shown->headerData(7, Qt::Horizontal).toString(), "关键字");
        EXPECT_EQ(shown->index(row, 7).data().toString(), QString::fromUtf8(c.shown));
        EXPECT_EQ(shown->index(row, 7).data(Qt::ToolTipRole).toString(), QString::fromUtf8(c.shown));
        EXPECT_EQ(run.grid().cell(row + 1, 7), QString::fromUtf8(c.kept)) << "the row keeps what was found";
        EXPECT_EQ(stored.fieldAsString(QStringLiteral("keyword")), QString::fromUtf8(c.kept));
    }
}

// The visible columns' widths added up.
int columnsWidth(const QTableView *grid) {
    int width = 0;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        width += grid->isColumnHidden(c) ? 0 : grid->columnWidth(c);
    return width;
}

TEST_F(WindowLifeTest, TheWindowGrowsAndTheGridAndBrowserPanelTakeTheRoom) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto *grid = child<QTableView>("StringGrid1");
    auto *caiji = child<QPushButton>("caiji");
    const QRect caijiAtDesign = caiji->geometry();
    EXPECT_EQ(window->size(), QSize(1109, 628));
    EXPECT_GT(window->maximumWidth(), 1109);
    // The columns fill the grid: no blank stretch right of the last one. The
    // room beyond the designed widths goes to the columns whose texts get cut.
    const int designed[] = {0, 50, 200, 150, 150, 150, 90, 90};
    const auto fillsTheGrid = [&](const char *size) {
        EXPECT_EQ(columnsWidth(grid), grid->viewport()->width()) << size;
        for (int c = 1; c <= 7; ++c) {
            if (c >= 2 && c <= 5) {
                EXPECT_GT(grid->columnWidth(c), designed[c]) << size << " column " << c;
            } else {
                EXPECT_EQ(grid->columnWidth(c), designed[c]) << size << " column " << c;
            }
        }
    };
    fillsTheGrid("designed");
    QList<int> widthsAtDesign;
    for (int c = 2; c <= 5; ++c)
        widthsAtDesign.append(grid->columnWidth(c));

    window->resize(1920, 1040);
    QTest::qWait(50);
    EXPECT_EQ(window->size(), QSize(1920, 1040));
    EXPECT_EQ(caiji->geometry(), caijiAtDesign);
    EXPECT_EQ(grid->width(), 1920);
    EXPECT_EQ(grid->height(),
              1040 - TForm1::bannerHeight - TForm1::bottomPanelHeight - TForm1::splitterHandleWidth);
    fillsTheGrid("1920");
    EXPECT_EQ(child<QWidget>("Panel2")->geometry(),
              QRect(grid->mapTo(window->centralWidget(), QPoint(0, 0)), grid->size()));
    auto *bar = child<QProgressBar>("runProgress");
    EXPECT_EQ(bar->geometry().right(), 1920 - 8 - 1);
    EXPECT_EQ(child<StatusPanels>("StatusBar1")->width(), 1920 + 10);

    window->resize(1109, 628);
    QTest::qWait(50);
    for (int c = 2; c <= 5; ++c)
        EXPECT_EQ(grid->columnWidth(c), widthsAtDesign[c - 2]) << c;
    EXPECT_EQ(bar->geometry().right(), 1109 - 8 - 1);

    // Narrower than designed, down to what the bottom panel's controls need:
    // every control stays whole inside the panel, and the columns still fill the grid.
    EXPECT_EQ(window->minimumWidth(), TForm1::narrowestClientWidth);
    EXPECT_LT(window->minimumWidth(), 1109);
    window->resize(TForm1::narrowestClientWidth, 628);
    QTest::qWait(50);
    EXPECT_EQ(window->width(), TForm1::narrowestClientWidth);
    EXPECT_EQ(columnsWidth(grid), grid->viewport()->width());
    const QWidget *panel = child<QWidget>("Panel1");
    for (const QWidget *control : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (control->isVisible() && control->objectName() != QLatin1String("StatusBar1")) {
            EXPECT_LE(control->geometry().right(), panel->width()) << control->objectName().toStdString();
        }
    }
    EXPECT_GE(bar->width(), 290) << "the progress area keeps room for its lines";
}

// The bar between the grid and the bottom panel stays where the user left it:
// a taller panel gives the run's summary its lines, the status bar stays at the bottom.
TEST_F(WindowLifeTest, TheSplitterBetweenGridAndControlsComesBackWhereItWasLeft) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto *splitter = window->centralWidget()->findChild<QSplitter *>(QStringLiteral("gridSplitter"));
    ASSERT_NE(splitter, nullptr);
    auto *summary = child<QLabel>("summaryLabel");
    const int summaryHeight = summary->height();
    const QList<int> sizes = splitter->sizes();
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_EQ(sizes[1], TForm1::bottomPanelHeight);
    splitter->setSizes({sizes[0] - 120, sizes[1] + 120});
    QTest::qWait(20);
    EXPECT_EQ(summary->height(), summaryHeight + 120);
    const auto *panel = child<QWidget>("Panel1");
    const auto *status = child<StatusPanels>("StatusBar1");
    EXPECT_EQ(status->geometry().bottom(), panel->height() - 2);
    ASSERT_TRUE(window->close());
    window.reset();

    open();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    splitter = window->centralWidget()->findChild<QSplitter *>(QStringLiteral("gridSplitter"));
    EXPECT_EQ(splitter->sizes(), (QList<int>{sizes[0] - 120, sizes[1] + 120}));
    EXPECT_EQ(child<QLabel>("summaryLabel")->height(), summaryHeight + 120);
}

TEST_F(WindowLifeTest, ColumnWidthsTheUserSetsComeBackNextTime) {
    window->show();
    auto *grid = child<QTableView>("StringGrid1");
    EXPECT_GE(grid->columnWidth(8), grid->fontMetrics().horizontalAdvance(QStringLiteral("数据源A")))
        << "the source column shows its caption whole";
    grid->horizontalHeader()->resizeSection(2, 260);
    grid->horizontalHeader()->resizeSection(5, 333);
    window->close();
    const QString settingsFile = window->settingsDialog().settingsFile();
    window.reset();
    open();
    grid = child<QTableView>("StringGrid1");
    EXPECT_EQ(grid->columnWidth(2), 260);
    EXPECT_EQ(grid->columnWidth(5), 333);
    EXPECT_TRUE(grid->isColumnHidden(10));
    EXPECT_FALSE(QFile::exists(settingsFile)) << "app.ini stays the settings dialog's";
}

TEST_F(WindowLifeTest, TheWindowsSizeAndMaximisedStateComeBackNextTime) {
    const struct {
        const char *name;
        QSize size;
        bool maximised;
    } cases[] = {
        {"a larger window", {1300, 760}, false},
        {"maximised", {1200, 700}, true},
        {"the designed size again", {1109, 628}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        window->showNormal();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->resize(c.size);
        QTest::qWait(20);
        if (c.maximised) {
            window->showMaximized();
            QTest::qWait(20);
        }
        ASSERT_TRUE(window->close());
        window.reset();
        open();
        EXPECT_EQ(window->isMaximized(), c.maximised);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_EQ(window->isMaximized(), c.maximised);
        // A maximised window comes back with the size it had before.
        EXPECT_EQ(window->normalGeometry().size(), c.size);
        if (!c.maximised) {
            EXPECT_EQ(window->size(), c.size);
        }
    }
}

TEST_F(WindowLifeTest, UnderTheSimulatorSaveLeavesAppIniAsItWas) {
    const QString settingsFile = window->settingsDialog().settingsFile();
    {
        QFile ini(settingsFile);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[B]\nqqKey=REAL-KEY-0123456789\n");
    }
    window.reset();
    open();
    window->setSimulated(true);
    window->settingsDialog().keyEdit()->setText(QStringLiteral("QUORVANT-SIMULATED-KEY"));
    window->Button12Click();
    QTest::mouseClick(window->settingsDialog().findChild<QPushButton *>(QStringLiteral("saveBtn")),
                      Qt::LeftButton);
    EXPECT_FALSE(window->settingsDialog().isVisible());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("不写入 app.ini")));
    QFile ini(settingsFile);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), "[B]\nqqKey=REAL-KEY-0123456789\n");
}

TEST_F(WindowLifeTest, CancelInTheSettingsDialogClosesItWithoutSavingAnEdit) {
    const QString settingsFile = window->settingsDialog().settingsFile();
    {
        QFile ini(settingsFile);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[B]\nqqKey=SAVED-KEY-0123456789\n");
    }
    window.reset();
    open();
    TForm5 &reopened = window->settingsDialog();
    const auto edit = [&reopened](const char *name) {
        return reopened.findChild<QLineEdit *>(QString::fromLatin1(name));
    };
    const struct {
        const char *name;
        std::function<void()> change;
        std::function<QString()> value;
    } controls[] = {
        {"keyEdit", [&] { reopened.keyEdit()->setText(QStringLiteral("TYPED-KEY-9876543210")); },
         [&] {
             return reopened.keyEdit()->text();
         }},
        {"amapKeyEdit", [&] { reopened.amapKeyEdit()->setText(QStringLiteral("amap-typed")); },
         [&] {
             return reopened.amapKeyEdit()->text();
         }},
        {"amapSecurityCodeEdit", [&] { reopened.amapSecurityCodeEdit()->setText(QStringLiteral("code")); },
         [&] {
             return reopened.amapSecurityCodeEdit()->text();
         }},
        {"tiandituKeyEdit", [&] { reopened.tiandituKeyEdit()->setText(QStringLiteral("tianditu-typed")); },
         [&] {
             return reopened.tiandituKeyEdit()->text();
         }},
        {"RadioButton4", [&] { reopened.radioButton4()->setChecked(!reopened.radioButton4()->isChecked()); },
         [&] {
             return QString::number(reopened.radioButton4()->isChecked());
         }},
        {"coordinatesBox", [&] { reopened.setExportCoordinates(CoordinateOutput::Bd09); },
         [&] {
             const auto c = reopened.exportCoordinates();
             return c ? coordinateOutputName(*c) : QString();
         }},
        {"csvFormBox",
         [&] {
             reopened.setCsvForm(reopened.csvForm() == CsvForm::Import ? CsvForm::Spreadsheet
                                                                       : CsvForm::Import);
         },
         [&] {
             return csvFormName(reopened.csvForm());
         }},
        {"storeUrlEdit", [&] { edit("storeUrlEdit")->setText(QStringLiteral("postgresql://u@h/d")); },
         [&] {
             return edit("storeUrlEdit")->text();
         }},
    };
    window->Button12Click();
    ASSERT_TRUE(reopened.isVisible());
    QStringList before;
    for (const auto &c : controls) {
        before.append(c.value());
        c.change();
        EXPECT_NE(c.value(), before.last()) << c.name << " takes the edit";
    }
    EXPECT_EQ(window->currentInput().keys.value(5), QStringList{"TYPED-KEY-9876543210"});
    auto *cancel = reopened.findChild<QPushButton *>(QStringLiteral("cancelBtn"));
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "取消");
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_FALSE(reopened.isVisible());
    for (int i = 0; i < int(std::size(controls)); ++i)
        EXPECT_EQ(controls[i].value(), before[i]) << controls[i].name << " is back as it was opened";
    EXPECT_EQ(reopened.keyEdit()->text(), "SAVED-KEY-0123456789");
    EXPECT_EQ(window->currentInput().keys.value(5), QStringList{"SAVED-KEY-0123456789"});
    QFile ini(settingsFile);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), "[B]\nqqKey=SAVED-KEY-0123456789\n");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_F(WindowLifeTest, TheWholeSettingsDialogFitsAScreen768PixelsHigh) {
    TForm5 &dialog = window->settingsDialog();
    KeyUsageBook(workspace.databasePath()).record(5, tencentKey, 234, 0, false);
    dialog.keyEdit()->setText(tencentKey);
    QSignalSpy usageShown(&dialog, &TForm5::keyUsageShown);
    window->Button12Click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The counts come from the store a moment later; the dialog grows to hold them.
    ASSERT_TRUE(usageShown.count() > 0 || usageShown.wait(10000));
    // The frame and title bar of a window manager take about 40 pixels; a taskbar as many.
    EXPECT_LE(dialog.height(), 768 - 80);
    EXPECT_LE(dialog.width(), 1366);
    const auto *usage = dialog.findChild<QLabel *>(QStringLiteral("keyUsageLabel"));
    EXPECT_TRUE(usage->text().contains(QStringLiteral("已超过个人开发者每日约 200 次的配额")))
        << usage->text().toStdString();
    for (const char *name : {"Label10", "Label7", "saveBtn", "csvHint"}) {
        const auto *w = dialog.findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        const QRect inDialog(w->mapTo(&dialog, QPoint(0, 0)), w->size());
        EXPECT_TRUE(dialog.rect().contains(inDialog)) << name;
        const int needed = w->hasHeightForWidth() ? w->heightForWidth(w->width()) : w->sizeHint().height();
        EXPECT_GE(w->height(), needed) << name << " is shown whole";
    }
}

} // namespace
