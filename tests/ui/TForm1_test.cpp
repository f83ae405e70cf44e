#include "TestWorkspace.h"
#include "WorkListReader.h"
#include "collect/ListingTableModel.h"
#include "run/RunController.h"
#include "startup/CommandLine.h"
#include "startup/HeadlessSession.h"
#include "store/SQLiteWrapper.h"
#include "ui/ExportCommand.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"
#include "ui/StatusPanels.h"
#include "ui/TForm1.h"
#include "ui/TForm3.h"
#include "ui/TForm5.h"

#include "store/RunRecord.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class TForm1Test : public ::testing::Test {
protected:
    void SetUp() override {
        MessageBox::setHook([this](MessageBox::Kind, const QString &text) { messages.append(text); });
        MessageBox::setQuestionHook([this](const QString &text) {
            questions.append(text);
            return answer;
        });
        window = std::make_unique<TForm1>();
        ASSERT_TRUE(window->FormCreate());
    }
    void TearDown() override {
        window.reset();
        MessageBox::setHook({});
        MessageBox::setQuestionHook({});
    }

    // Controls of the main window itself, not of its dialogs (which reuse some names).
    template <typename W> W *child(const char *name) {
        W *widget = window->centralWidget()->findChild<W *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    TestWorkspace workspace;
    QStringList messages;
    QStringList questions;
    bool answer = true;
    std::unique_ptr<TForm1> window;
};

TEST_F(TForm1Test, ControlsSitWhereTheLayoutPutsThem) {
    struct Expected {
        const char *name;
        QRect geometry;
        const char *caption;
    };
    const Expected controls[] = {
        {"GaodeRadioBtn", {3, 6, 69, 17}, "数据源A"},
        {"RadioBtn360", {74, 6, 59, 17}, "数据源B"},
        {"BaiduRadioBtn", {139, 6, 64, 17}, "数据源C"},
        {"SogouRadioBtn", {209, 6, 64, 17}, "数据源D"},
        {"TengxunRadioBtn", {280, 6, 65, 17}, "数据源E"},
        {"TubaRadioBtn", {352, 6, 58, 18}, "数据源F"},
        {"TianRadioBtn", {421, 6, 58, 17}, "数据源G"},
        {"CheckBox1", {2, 172, 70, 17}, "不要座机"},
        {"CheckBox2", {81, 172, 152, 17}, "不要没有联系方式的数据"},
        {"CheckBox3", {245, 174, 81, 13}, "采集到县级"},
        {"caiji", {354, 31, 75, 26}, "开始采集"},
        {"stopBtn", {449, 31, 75, 26}, "停止采集"},
        {"Button1", {354, 95, 75, 25}, "导出到CSV"},
        {"Button3", {439, 95, 75, 25}, "导出到Excel"},
        {"Button6", {523, 95, 75, 25}, "导出到vcf"},
        {"clearBtn", {354, 126, 51, 25}, "清空"},
        {"Button12", {411, 126, 75, 25}, "参数设置"},
    };
    for (const Expected &e : controls) {
        auto *button = child<QAbstractButton>(e.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->geometry(), e.geometry) << e.name;
        EXPECT_EQ(button->text(), QString::fromUtf8(e.caption)) << e.name;
    }
    EXPECT_EQ(child<QPlainTextEdit>("cityMemo")->geometry(), QRect(3, 28, 134, 52));
    EXPECT_EQ(child<QPlainTextEdit>("keywordMemo")->geometry(), QRect(3, 88, 134, 52));
    EXPECT_EQ(child<QLineEdit>("excludeEdit")->geometry(), QRect(3, 147, 134, 21));
    EXPECT_EQ(child<StatusPanels>("StatusBar1")->geometry(), QRect(1, 192, 1119, 19));
    EXPECT_EQ(child<QLabel>("Label7")->toolTip(),
              QStringLiteral("vcf文件又叫Vcard文件，用于导入到手机通讯录"));
    EXPECT_EQ(child<QLabel>("resultNumLabel")->text(), "0");
    EXPECT_TRUE(child<QRadioButton>("GaodeRadioBtn")->isChecked());
    EXPECT_TRUE(child<QCheckBox>("CheckBox3")->isChecked());
    EXPECT_FALSE(child<QPushButton>("stopBtn")->isEnabled());
    EXPECT_EQ(window->size(), QSize(1109, 628));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quorvant V") + QStringLiteral(QUORVANT_VERSION));
    EXPECT_FALSE(child<QWidget>("Panel2")->isVisible());
}

TEST_F(TForm1Test, CaptionsFitTheirControls) {
    window->show();
    auto *panel = child<QWidget>("Panel1");
    for (QAbstractButton *button : panel->findChildren<QAbstractButton *>()) {
        // Push buttons have a minimum width of their own; their text is what must fit.
        const int needed = qobject_cast<QPushButton *>(button)
                               ? button->fontMetrics().horizontalAdvance(button->text()) + 6
                               : button->sizeHint().width();
        EXPECT_LE(needed, button->width())
            << button->objectName().toStdString() << " " << button->text().toStdString();
    }
}

TEST_F(TForm1Test, GridHasElevenColumnsWithHiddenOnes) {
    auto *grid = child<QTableView>("StringGrid1");
    ASSERT_EQ(grid->model()->columnCount(), 11);
    EXPECT_EQ(grid->model()->rowCount(), 1) << "header and one empty row";
    EXPECT_TRUE(grid->isColumnHidden(0));
    EXPECT_TRUE(grid->isColumnHidden(10));
    EXPECT_EQ(grid->columnWidth(9), 1);
    const int widths[] = {0, 50, 200, 150, 150, 150, 90, 90};
    for (int c = 1; c <= 8; ++c) {
        if (c < 8) {
            EXPECT_EQ(grid->columnWidth(c), widths[c]) << c;
        }
        EXPECT_EQ(grid->model()->headerData(c, Qt::Horizontal).toString(), ListingTableModel::headers()[c]);
    }
    // 50 pixels as designed, or what "数据源A" needs in the window's font to show whole.
    EXPECT_GE(grid->columnWidth(8), 50);
    EXPECT_GT(grid->columnWidth(8), grid->fontMetrics().horizontalAdvance(QStringLiteral("数据源A")));
}

TEST_F(TForm1Test, StartAndStopThroughTheButtons) {
    child<QRadioButton>("BaiduRadioBtn")->setChecked(true);
    // Typed as an input method would commit the text.
    child<QPlainTextEdit>("cityMemo")->insertPlainText(QStringLiteral("北京市"));
    child<QPlainTextEdit>("keywordMemo")->insertPlainText(QStringLiteral("餐饮"));
    auto *status = child<StatusPanels>("StatusBar1");
    QSignalSpy statusChanges(status, &StatusPanels::panelTextChanged);
    QTest::mouseClick(child<QPushButton>("caiji"), Qt::LeftButton);

    EXPECT_TRUE(messages.isEmpty()) << messages.join(' ').toStdString();
    EXPECT_FALSE(child<QPushButton>("caiji")->isEnabled());
    EXPECT_EQ(child<QPushButton>("caiji")->text(), "正在采集");
    EXPECT_TRUE(child<QPushButton>("stopBtn")->isEnabled());
    EXPECT_EQ(status->panelText(0), "正在采集：北京市 餐饮");
    QStringList panel0;
    for (const QList<QVariant> &change : statusChanges)
        if (change[0].toInt() == 0)
            panel0.append(change[1].toString());
    EXPECT_EQ(panel0, (QStringList{"初始化城市", "初始化关键词", "正在采集", "正在采集：北京市 餐饮"}));
    const QStringList entries = queuedEntries(workspace.databasePath());
    ASSERT_EQ(entries.size(), 16);
    EXPECT_EQ(entries.first(), "北京市@@@东城区@@@餐饮");
    EXPECT_TRUE(window->controller().timer().isActive());

    QTest::mouseClick(child<QPushButton>("stopBtn"), Qt::LeftButton);
    EXPECT_EQ(status->panelText(0), "已停止") << "searches are left: the run did not finish";
    EXPECT_TRUE(child<QPushButton>("caiji")->isEnabled());
    EXPECT_EQ(child<QPushButton>("caiji")->text(), "开始采集");
    EXPECT_FALSE(window->controller().timer().isActive());
}

TEST_F(TForm1Test, TickedProvinceInTheCityDialogIsSearched) {
    TForm3 &dialog = window->cityDialog();
    dialog.initCityTreeview();
    QTreeWidgetItem *hebei = nullptr;
    for (int i = 0; i < dialog.treeView()->topLevelItemCount(); ++i)
        if (dialog.treeView()->topLevelItem(i)->text(0).startsWith(QStringLiteral("河北")))
            hebei = dialog.treeView()->topLevelItem(i);
    ASSERT_NE(hebei, nullptr);
    TForm3::SetChecked(hebei, true);
    dialog.tvToggleCheckbox(hebei, true);

    child<QRadioButton>("BaiduRadioBtn")->setChecked(true);
    child<QCheckBox>("CheckBox3")->setChecked(false);
    child<QPlainTextEdit>("keywordMemo")->setPlainText(QStringLiteral("餐饮"));
    window->caijiClick();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" ").toStdString();
    EXPECT_EQ(window->controller().state().currentCity, QStringLiteral("河北省 石家庄市"));
    const QStringList entries = queuedEntries(workspace.databasePath());
    ASSERT_FALSE(entries.isEmpty());
    EXPECT_EQ(entries.first(), QStringLiteral("河北省 石家庄市@@@长安区@@@餐饮"));
    EXPECT_TRUE(entries.contains(QStringLiteral("河北省 衡水市@@@@@@餐饮")));
    window->stopBtnClick();
}

// Splitting the searches a service cuts short is on unless the user asks for a
// quick sample; the choice goes with the run and is kept for its resumption.
TEST_F(TForm1Test, TheQuickSampleBoxTurnsSplittingOff) {
    QCheckBox *quick = child<QCheckBox>("quickSampleCheckBox");
    ASSERT_NE(quick, nullptr);
    EXPECT_FALSE(quick->isChecked());
    child<QRadioButton>("TianRadioBtn")->setChecked(true);
    child<QPlainTextEdit>("cityMemo")->setPlainText(QStringLiteral("北京市"));
    child<QPlainTextEdit>("keywordMemo")->setPlainText(QStringLiteral("餐饮"));
    quick->setChecked(true);
    window->caijiClick();
    RunController &run = window->controller();
    ASSERT_TRUE(run.isRunning()) << messages.join('|').toStdString();
    EXPECT_FALSE(run.request().splitCutSearches);
    const std::optional<RunParameters> stored = run.dbconn().loadRunParameters();
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->splitCutSearches);
    window->stopBtnClick();
}

// The run holds its own options; a change in the window reaches it at once,
// also in the middle of a run.
TEST_F(TForm1Test, OptionsChangedDuringARunCountFromTheNextListing) {
    child<QRadioButton>("TianRadioBtn")->setChecked(true);
    child<QPlainTextEdit>("cityMemo")->setPlainText(QStringLiteral("北京市"));
    child<QPlainTextEdit>("keywordMemo")->setPlainText(QStringLiteral("餐饮"));
    window->caijiClick();
    RunController &run = window->controller();
    ASSERT_TRUE(run.isRunning()) << messages.join('|').toStdString();
    run.timer().stop();
    const auto offer = [&run](const QString &title, const QString &phone) {
        run.addRowToTable(title, phone, QStringLiteral("路"), "北京市", "餐饮 ", "", "", "");
    };
    offer(QStringLiteral("甲"), QString());
    EXPECT_EQ(child<QLabel>("resultNumLabel")->text(), "1");

    child<QCheckBox>("CheckBox2")->setChecked(true); // "不要没有联系方式的数据"
    offer(QStringLiteral("乙"), QString());
    EXPECT_EQ(child<QLabel>("resultNumLabel")->text(), "1") << "a listing without contact is filtered now";
    child<QCheckBox>("CheckBox1")->setChecked(true); // "不要座机"
    offer(QStringLiteral("丙"), QStringLiteral("010-88886666"));
    EXPECT_EQ(child<QLabel>("resultNumLabel")->text(), "1") << "a landline only is filtered now";

    offer(QStringLiteral("丁"), QStringLiteral("13800138000"));
    window->settingsDialog().radioButton4()->setChecked(true); // "电话一样的去重"
    offer(QStringLiteral("戊"), QStringLiteral("13800138000"));
    EXPECT_EQ(child<QLabel>("resultNumLabel")->text(), "2") << "the same phone is a duplicate now";
    EXPECT_EQ(run.intake().options(), (IntakeOptions{true, true, true}));
    window->stopBtnClick();
}

// The start button and the command line turn the same choices into the same
// request: typed and ticked here, given as options there.
TEST_F(TForm1Test, WindowAndCommandLineMakeTheSameRequest) {
    child<QRadioButton>("TengxunRadioBtn")->setChecked(true);
    child<QPlainTextEdit>("cityMemo")->setPlainText(QStringLiteral("珠 海市\n湖北 武汉市"));
    child<QPlainTextEdit>("keywordMemo")->setPlainText(QStringLiteral("餐饮\n 装修 "));
    child<QLineEdit>("excludeEdit")->setText(QStringLiteral("分店 加盟"));
    child<QCheckBox>("CheckBox1")->setChecked(true);
    child<QCheckBox>("CheckBox3")->setChecked(false);
    window->settingsDialog().radioButton4()->setChecked(true);
    window->settingsDialog().keyEdit()->setText(QStringLiteral("KEYKEYKEY01,KEYKEYKEY02"));
    window->settingsDialog().tiandituKeyEdit()->clear();

    CommandLineOptions options;
    options.source = 5;
    options.cities = {QStringLiteral("珠 海市"), QStringLiteral("湖北 武汉市")};
    options.keywords = {QStringLiteral("餐饮"), QStringLiteral(" 装修 ")};
    options.exclude = QStringLiteral("分店 加盟");
    options.noLandline = true;
    options.noCounty = true;
    options.dedupByPhone = true;
    options.key = QStringLiteral("KEYKEYKEY01 KEYKEYKEY02");

    const RunInputResult fromWindow = requestFromInput(window->currentInput());
    const RunInputResult fromCommandLine = requestFromInput(inputFromOptions(options));
    ASSERT_TRUE(fromWindow.request) << fromWindow.messages.join('|').toStdString();
    ASSERT_TRUE(fromCommandLine.request) << fromCommandLine.messages.join('|').toStdString();
    EXPECT_EQ(fromWindow.request->cities, (QStringList{"珠海市", "湖北武汉市"}));
    EXPECT_EQ(fromWindow.request->keysOf(SourceId::Tencent), (QStringList{"KEYKEYKEY01", "KEYKEYKEY02"}));
    EXPECT_TRUE(*fromWindow.request == *fromCommandLine.request);
}

TEST_F(TForm1Test, ClearEmptiesGridCounterAndTables) {
    RunController &run = window->controller();
    run.addRowToTable(QStringLiteral("店"), QStringLiteral("13800138000"), QStringLiteral("路"), "c", "k", "",
                      "", "");
    EXPECT_EQ(child<QLabel>("resultNumLabel")->text(), "1");
    answer = false;
    QTest::mouseClick(child<QPushButton>("clearBtn"), Qt::LeftButton);
    EXPECT_EQ(questions, QStringList{"确定清空库中全部 1 条数据吗？清空后不能恢复。"});
    EXPECT_EQ(child<QLabel>("resultNumLabel")->text(), "1") << "no keeps everything";
    answer = true;
    QTest::mouseClick(child<QPushButton>("clearBtn"), Qt::LeftButton);
    EXPECT_EQ(child<QLabel>("resultNumLabel")->text(), "0");
    EXPECT_EQ(child<QLabel>("storedLabel")->text(), "库中共 0 条");
    EXPECT_EQ(run.grid().gridRowCount(), 2);
    TSQLiteDatabase db(workspace.databasePath());
    EXPECT_EQ(db.getTable("SELECT count(*) AS n FROM ditudata").fieldAsInteger("n"), 0);
    run.addRowToTable(QStringLiteral("店"), QStringLiteral("13800138000"), QStringLiteral("路"), "c", "k", "",
                      "", "");
    EXPECT_EQ(run.grid().cell(1, 1), "1");
}

TEST_F(TForm1Test, SettingsButtonFillsTheShippedKeyOnlyWhenEmpty) {
    QFile defaults(QStringLiteral(QUORVANT_BUILD_DIR "/defaults.ini"));
    ASSERT_TRUE(defaults.exists()) << "defaults.ini ships beside the executable";
    QLineEdit *key = window->settingsDialog().keyEdit();
    key->clear();
    window->Button12Click();
    EXPECT_EQ(key->text(), QStringLiteral("HQ2NM-VX8TR-PC4LW-JY6DE-RB3KS-MG9FU"));
    EXPECT_TRUE(window->settingsDialog().isVisible());
    key->setText(QStringLiteral("MYKEY-12345"));
    window->Button12Click();
    EXPECT_EQ(key->text(), QStringLiteral("MYKEY-12345"));
    EXPECT_FALSE(QFile::exists(window->settingsDialog().settingsFile())) << "nothing is saved by opening";
}

TEST_F(TForm1Test, ExportButtonWritesWhatWasCollected) {
    RunController &run = window->controller();
    run.addRowToTable(QStringLiteral("店,甲"), QStringLiteral("13800138000"), QStringLiteral("路"), "c", "k",
                      "", "", "");
    const QString target = workspace.filePath(QStringLiteral("out.csv"));
    FileDialog::setNextFileName(target);
    QSignalSpy done(&window->exportCommand(), &ExportCommand::finished);
    QTest::mouseClick(child<QPushButton>("Button1"), Qt::LeftButton);
    ASSERT_TRUE(done.wait(10000));
    QFile csv(target);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_TRUE(csv.readAll().contains(QStringLiteral("\"店,甲\"").toUtf8()));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("1"))) << messages.first().toStdString();
}

// The suggested name describes the whole file, whatever the boxes hold: the
// store's cities and keywords, and those of a listing still waiting to be
// written, counted when there are several and named when there is one.
TEST_F(TForm1Test, TheSuggestedExportNameDescribesTheWholeContent) {
    struct Case {
        const char *name;
        QStringList stored; // "city|keyword" rows
        QString pendingCity;
        QString expected; // the name before its date and time
    };
    const Case cases[] = {
        {"three cities and two keywords",
         {"珠海市|餐饮 ", "中山市|餐饮 ", "中山市|酒店 "},
         QStringLiteral("江门市"),
         QStringLiteral("3个城市_2个关键词_")},
        {"one city and one keyword",
         {"珠海市|餐饮 ", "珠海市|餐饮"},
         QString(),
         QStringLiteral("珠海市_餐饮_")},
    };
    child<QPlainTextEdit>("cityMemo")->setPlainText(QStringLiteral("北京市"));
    child<QPlainTextEdit>("keywordMemo")->setPlainText(QStringLiteral("装修"));
    for (const Case &c : cases) {
        window->clearBtnClick();
        {
            TSQLiteDatabase db(workspace.databasePath());
            for (const QString &row : c.stored)
                db.execSQL("INSERT INTO ditudata(title, city, keyword) VALUES('店', ?, ?)",
                           {row.section(u'|', 0, 0), row.section(u'|', 1)});
        }
        window->controller().refreshStoredCount();
        if (!c.pendingCity.isEmpty())
            window->controller().addRowToTable(QStringLiteral("待写入的店"), QStringLiteral("13800138000"),
                                               QStringLiteral("路"), c.pendingCity, QStringLiteral("酒店 "),
                                               "", "", "");
        const QString target = workspace.filePath(QStringLiteral("named.csv"));
        QFile::remove(target);
        FileDialog::setNextFileName(target);
        QSignalSpy done(&window->exportCommand(), &ExportCommand::finished);
        QTest::mouseClick(child<QPushButton>("Button1"), Qt::LeftButton);
        ASSERT_TRUE(done.wait(10000)) << c.name;
        const QString offered = QFileInfo(FileDialog::lastOfferedPath()).fileName();
        EXPECT_TRUE(offered.startsWith(c.expected) && offered.endsWith(QStringLiteral(".csv")))
            << c.name << ": " << offered.toStdString();
        EXPECT_EQ(offered.size(), c.expected.size() + QStringLiteral("20261212-1530.csv").size()) << c.name;
    }
}

// Enough listings that an export takes a while.
void fillStore(const QString &databasePath, int count) {
    TSQLiteDatabase db(databasePath);
    db.execSQL("BEGIN");
    for (int i = 0; i < count; ++i)
        db.execSQL("INSERT INTO ditudata(create_time,title,mobile,phone,qq,address,url,city,keyword,"
                   "datasource,x,y) VALUES('2026-12-13 10:00:00',?,'13800138000','','','路','','c','k',"
                   "'数据源G','','')",
                   {QStringLiteral("店%1").arg(i)});
    db.execSQL("COMMIT");
}

TEST_F(TForm1Test, ALongExportShowsProgressAndASecondClickCancelsIt) {
    fillStore(workspace.databasePath(), 40000);
    window->controller().refreshStoredCount();
    const QString target = workspace.filePath(QStringLiteral("big.xlsx"));
    FileDialog::setNextFileName(target);
    QStringList panel1;
    QObject::connect(window.get(), &TForm1::statusTextChanged, [&](int panel, const QString &text) {
        if (panel == 1)
            panel1.append(text);
    });
    QSignalSpy done(&window->exportCommand(), &ExportCommand::finished);
    QTest::mouseClick(child<QPushButton>("Button3"), Qt::LeftButton);
    QElapsedTimer waited;
    waited.start();
    while (panel1.isEmpty() && done.isEmpty() && waited.elapsed() < 10000)
        QTest::qWait(5);
    ASSERT_FALSE(panel1.isEmpty()) << "no progress shown";
    EXPECT_TRUE(panel1[0].startsWith("正在导出：2000/40000 条")) << panel1[0].toStdString();

    answer = true;
    QTest::mouseClick(child<QPushButton>("Button1"), Qt::LeftButton);
    EXPECT_EQ(questions, QStringList{"正在导出，要取消这次导出吗？"});
    ASSERT_TRUE(done.wait(10000));
    EXPECT_EQ(done.first().at(0).value<ExportResult>().error, exportCancelledText());
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(messages, QStringList{exportCancelledText()});
    EXPECT_EQ(child<StatusPanels>("StatusBar1")->panelText(1), QString());
}

TEST_F(TForm1Test, ClosingDuringAnExportLeavesNoThreadAndNoStagingFile) {
    fillStore(workspace.databasePath(), 40000);
    const QString folder = workspace.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = QDir(folder).filePath(QStringLiteral("all.xlsx"));
    FileDialog::setNextFileName(target);
    QTest::mouseClick(child<QPushButton>("Button3"), Qt::LeftButton);
    ASSERT_TRUE(window->exportCommand().isBusy());
    QTest::qWait(50); // the export is under way
    window.reset();   // the window goes, as when the user closes it
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList())
        << "neither a staging file nor a half-written export";
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_F(TForm1Test, EachExportButtonWritesTheFormatItNames) {
    // Nothing collected: said once the store is counted, no file is asked for.
    FileDialog::setNextFileName(workspace.filePath(QStringLiteral("never.csv")));
    QTest::mouseClick(child<QPushButton>("Button1"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->exportCommand().isBusy(); }, 10000));
    EXPECT_TRUE(FileDialog::answerPending()) << "the dialog was shown for nothing";
    EXPECT_EQ(messages, QStringList{nothingToExportText()});

    window->controller().addRowToTable(QStringLiteral("店"), QStringLiteral("13800138000"),
                                       QStringLiteral("路"), "c", "k", "", "", "");
    struct Case {
        const char *button;
        const char *typed;
        const char *written; // empty when refused
        QByteArray magic;    // the written file's first bytes
    };
    const Case cases[] = {
        {"Button3", "book", "book.xlsx", "PK"},
        {"Button1", "table", "table.csv", "\xEF\xBB\xBF"},
        {"Button6", "cards", "cards.vcf", "BEGIN:VCARD"},
        {"Button6", "cards2.VCF", "cards2.VCF", "BEGIN:VCARD"},
        {"Button3", "wrong.csv", "", ""},
        {"Button1", "wrong.xlsx", "", ""},
    };
    for (const Case &c : cases) {
        messages.clear();
        FileDialog::setNextFileName(workspace.filePath(QLatin1String(c.typed)));
        QSignalSpy done(&window->exportCommand(), &ExportCommand::finished);
        QTest::mouseClick(child<QPushButton>(c.button), Qt::LeftButton);
        if (*c.written == 0) {
            // The file is asked for once the export's content is read for its name.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty(); }, 10000)) << c.typed;
            ASSERT_EQ(messages.size(), 1) << c.typed;
            EXPECT_TRUE(messages[0].startsWith("请用扩展名")) << messages[0].toStdString();
            EXPECT_FALSE(QFile::exists(workspace.filePath(QLatin1String(c.typed)))) << c.typed;
            continue;
        }
        ASSERT_TRUE(done.wait(10000)) << c.typed;
        QFile file(workspace.filePath(QLatin1String(c.written)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.written;
        const QByteArray start = file.read(16);
        EXPECT_TRUE(start.startsWith(c.magic)) << c.written << ": " << start.toHex().toStdString();
    }
}

TEST_F(TForm1Test, ClosingWithListingsThatCannotBeWrittenAsksFirst) {
    window->show();
    TSQLiteDatabase other(workspace.databasePath());
    other.execSQL("BEGIN IMMEDIATE"); // another program holds the file
    window->controller().addRowToTable(QStringLiteral("店"), QStringLiteral("13800138000"),
                                       QStringLiteral("路"), "c", "k", "", "", "");
    answer = false;
    EXPECT_FALSE(window->close());
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].startsWith("有 1 条数据尚未写入数据库")) << questions[0].toStdString();
    EXPECT_TRUE(window->isVisible());

    other.execSQL("COMMIT");
    EXPECT_TRUE(window->close());
    EXPECT_EQ(questions.size(), 1) << "nothing to ask once the listing is written";
    EXPECT_EQ(other.getTable("SELECT count(*) AS n FROM ditudata").fieldAsInteger("n"), 1);
}

TEST(TForm5Settings, SavedValuesComeBackAtTheNextStart) {
    TestWorkspace workspace;
    {
        TForm5 first;
        EXPECT_TRUE(first.radioButton3()->isChecked());
        EXPECT_TRUE(first.keyEdit()->text().isEmpty());
        first.keyEdit()->setText(QStringLiteral("  ABCDE-12345  "));
        first.radioButton4()->setChecked(true);
        EXPECT_EQ(first.exportCoordinates(), std::nullopt) << "no coordinate columns unless asked for";
        first.setExportCoordinates(CoordinateOutput::Wgs84);
        first.show();
        first.saveBtnClick();
        EXPECT_FALSE(first.isVisible());
    }
    TForm5 second;
    EXPECT_EQ(second.keyEdit()->text(), QStringLiteral("ABCDE-12345"));
    EXPECT_TRUE(second.radioButton4()->isChecked());
    EXPECT_EQ(second.exportCoordinates(), CoordinateOutput::Wgs84);
    second.keyEdit()->setText(QStringLiteral("EDITED-NOT-SAVED"));
    TForm5 third;
    EXPECT_EQ(third.keyEdit()->text(), QStringLiteral("ABCDE-12345"))
        << "closing without Save keeps the file";
}

TEST(TForm5Settings, RuleValuesOtherThanOneMeanPhoneOnly) {
    const std::pair<const char *, bool> cases[] = {{"1", false}, {"2", true}, {"3", true}, {"abc", false}};
    for (const auto &[value, phoneOnly] : cases) {
        TestWorkspace workspace;
        QDir().mkpath(workspace.filePath("app"));
        QFile ini(workspace.filePath("app/app.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QByteArray("[A]\nquchongType=") + value + "\n");
        ini.close();
        TForm5 dialog;
        EXPECT_EQ(dialog.radioButton4()->isChecked(), phoneOnly) << value;
    }
}

TEST(TForm5Settings, AFailedSaveSaysWhyAndKeepsTheDialogOpen) {
    TestWorkspace workspace;
    QStringList errors;
    MessageBox::setHook([&](MessageBox::Kind, const QString &text) { errors.append(text); });
    TForm5 dialog;
    // The settings file's place is taken by a folder: nothing can be written there.
    QDir().mkpath(dialog.settingsFile());
    dialog.show();
    dialog.saveBtnClick();
    MessageBox::setHook({});
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().startsWith(QStringLiteral("Unable to write to ")))
        << errors.first().toStdString();
    EXPECT_TRUE(dialog.isVisible());
}

} // namespace
