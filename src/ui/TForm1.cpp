#include "ui/TForm1.h"

#include "browser/HiddenBrowser.h"
#include "browser/JqliteLibrary.h"
#include "collect/CapturedRequestList.h"
#include "collect/InputParsing.h"
#include "places/DataFolder.h"
#include "places/DivisionList.h"
#include "run/RunController.h"
#include "run/RunProgress.h"
#include "run/StoreOpening.h"
#include "sources/KeyPool.h"
#include "sources/SourceProfile.h"
#include "store/RecentListings.h"
#include "store/StoreAddress.h"
#include "store/StoreWorker.h"
#include "ui/BannerWidget.h"
#include "ui/ExportCommand.h"
#include "ui/MapView.h"
#include "ui/MessageBox.h"
#include "ui/SplitterMemory.h"
#include "ui/StatusPanels.h"
#include "ui/TForm3.h"
#include "ui/TForm5.h"
#include "ui/VerificationDialog.h"
#include "util/MemoLog.h"
#include "util/Version.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

struct Geometry {
    int left, top, width, height;
};

template <typename W> W *place(W *widget, const char *name, Geometry g) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(g.left, g.top, g.width, g.height);
    return widget;
}

QLabel *placeLabel(QWidget *parent, const char *name, const QString &text, int left, int top,
                   const QString &style = {}) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    if (!style.isEmpty())
        label->setStyleSheet(style);
    label->adjustSize();
    label->move(left, top);
    return label;
}

// Positions of the seven source buttons, in source order.
const Geometry sourceButtonGeometry[] = {
    {3, 6, 69, 17},   {74, 6, 59, 17},  {139, 6, 64, 17}, {209, 6, 64, 17},
    {280, 6, 65, 17}, {352, 6, 58, 18}, {421, 6, 58, 17},
};

const int gridColumnWidths[] = {-1, 50, 200, 150, 150, 150, 90, 90, 50, 1, -1};
// The columns that take a larger window's extra width, and their shares of it:
// title, mobile, landline and address, the texts that get cut.
const std::pair<int, int> growingColumns[] = {{2, 3}, {3, 2}, {4, 2}, {5, 4}};
constexpr int addressColumn = 5;
constexpr int sourceColumn = 8;
// One pixel wide: it carries the coordinates for the exports, not for the eye.
constexpr int coordinatesColumn = 9;
// The bottom panel's status bar and the summary above it, at the panel's designed height.
constexpr int statusBarTop = 192;
constexpr int summaryDesignedHeight = 90;
constexpr int summaryBottom = 98 + summaryDesignedHeight;

} // namespace

TForm1::TForm1(QWidget *parent)
    : QMainWindow(parent) {
    setObjectName(QStringLiteral("TForm1"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // The layout is in pixels: a 12-pixel font keeps every caption inside its control.
    QFont windowFont = font();
    windowFont.setPixelSize(12);
    setFont(windowFont);
    TForm3::reportError = [](QWidget *parent, const QString &message) {
        MessageBox::critical(parent, message);
    };
    m_form3 = new TForm3(this);
    m_form5 = new TForm5(this);
    m_controller = std::make_unique<RunController>(*this, m_pageHost, storeAddress());
    m_controller->setObjectName(QStringLiteral("runController"));
    m_form5->setSessionKeyUse(&m_controller->sessionKeyUse());
    connect(m_controller.get(), &RunController::errorOccurred, this, [this](const QString &message) {
        // As with a refusal: the run stops first, then the one box opens.
        if (m_headless)
            MessageBox::critical(this, message);
        else
            QTimer::singleShot(0, this, [this, message] { MessageBox::critical(this, message); });
    });
    connect(m_controller.get(), &RunController::runRefused, this, [this](const QString &message) {
        // The box opens once the run has stopped, so that no tick runs inside it;
        // without a window the line is printed at once, before the program ends.
        if (m_headless)
            MessageBox::information(this, message);
        else
            QTimer::singleShot(0, this, [this, message] { MessageBox::information(this, message); });
    });
    buildControls();
    buildVerification();
    followOptionChanges();
}

void TForm1::buildVerification() {
    m_verification = new VerificationDialog(this);
    RunController *run = m_controller.get();
    connect(run, &RunController::verificationNeeded, this, [this, run](const QString &message) {
        // Without a window nobody can pass the check: the run stops with the message.
        if (m_headless) {
            run->stopAfterVerification();
            return;
        }
        setBrowserPanelVisible(true);
        m_verification->ask(message);
    });
    connect(m_verification, &VerificationDialog::continueChosen, this, [this, run] {
        setBrowserPanelVisible(false);
        run->continueAfterVerification();
    });
    connect(m_verification, &VerificationDialog::stopChosen, run, &RunController::stopAfterVerification);
    connect(run, &RunController::runStopped, m_verification, &QWidget::hide);
}

TForm1::~TForm1() {
    // The read of the stored listings is short; it must not outlive the grid.
    if (m_storedLoader)
        m_storedLoader->wait();
}

void TForm1::setSimulated(bool simulated) {
    m_controller->setSimulated(simulated);
    m_form5->setSimulated(simulated);
}

void TForm1::closeEvent(QCloseEvent *event) {
    if (m_controller->isRunning()) {
        // The work list stays in the store: the run can be taken up at the next start.
        if (!m_headless &&
            !MessageBox::question(this, QStringLiteral("正在采集，退出后可下次继续。确定退出？"))) {
            event->ignore();
            return;
        }
        addMemoLog(QStringLiteral("window closed during a run"), 2);
        stopBtnClick();
        // A shared store puts the run away on its worker: the summary is
        // written to the log once it has, and the window waits that long.
        if (m_controller->phase() == RunPhase::Stopping) {
            QEventLoop putAway;
            connect(m_controller.get(), &RunController::runStopped, &putAway, &QEventLoop::quit);
            QTimer::singleShot(closeWaitMs, &putAway, &QEventLoop::quit);
            putAway.exec();
        }
    }
    StoreWorker &store = m_controller->store();
    const QString failure = store.tryFlush();
    if (!failure.isNull() && !m_headless &&
        !MessageBox::question(this,
                              QStringLiteral("有 %1 条数据尚未写入数据库（%2），退出会丢失它们。仍要退出吗？")
                                  .arg(store.pendingCount())
                                  .arg(failure))) {
        event->ignore();
        return;
    }
    saveColumnWidths();
    saveWindowGeometry();
    QMainWindow::closeEvent(event);
}

void TForm1::buildControls() {
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *banner = new BannerWidget(central);
    banner->setObjectName(QStringLiteral("Image1"));
    banner->setFixedHeight(bannerHeight);
    layout->addWidget(banner);

    // The views above (the grid or the map), the controls below; the bar
    // between them gives the controls' panel more height (a long summary) or
    // the views more room.
    auto *splitter = new QSplitter(Qt::Vertical, central);
    splitter->setObjectName(QStringLiteral("gridSplitter"));
    splitter->setChildrenCollapsible(false);
    splitter->setHandleWidth(splitterHandleWidth);
    QWidget *views = buildListingViews(banner);
    splitter->addWidget(views);
    splitter->addWidget(buildBottomPanel());
    // A larger window gives its height to the views.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    splitter->setSizes({clientHeight, bottomPanelHeight});
    layout->addWidget(splitter, 1);
    setCentralWidget(central);

    // The hidden host of the embedded browser lies over the grid (and the map).
    m_panel2 = new QWidget(views);
    m_panel2->setObjectName(QStringLiteral("Panel2"));
    m_panel2->setGeometry(0, bannerHeight, clientWidth,
                          clientHeight - bannerHeight - bottomPanelHeight - splitterHandleWidth);
    m_grid->installEventFilter(this);
    // The columns follow the viewport's width, which the grid sets after its own resize.
    m_grid->viewport()->installEventFilter(this);
    auto *refresh = new QPushButton(QStringLiteral("刷新"), m_panel2);
    refresh->setObjectName(QStringLiteral("Button2"));
    refresh->move(4, 4);
    m_panel2->hide();
    m_browser = std::make_unique<HiddenBrowser>(*m_controller, CapturedRequestList::shared(), m_panel2);
    m_pageHost.attach(m_browser.get());
    connect(refresh, &QPushButton::clicked, m_browser.get(), &HiddenBrowser::reload);

    InitDataQQTable();
    setWindowTitle(QStringLiteral("Quorvant V") + programVersion());
    // The designed size is where it opens; it may grow, and the grid takes the room.
    setMinimumSize(narrowestClientWidth, shortClientHeight);
    resize(clientWidth, clientHeight);
    fitToScreen();
    restoreWindowGeometry();
}

QWidget *TForm1::buildBottomPanel() {
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setMinimumHeight(bottomPanelHeight);

    panel->setStyleSheet(QStringLiteral("QRadioButton { spacing: 1px; } QCheckBox { spacing: 2px; }"));
    auto *group = new QButtonGroup(panel);
    for (SourceId id : allSources) {
        const int i = sourceNumber(id) - 1;
        const SourceProfile &source = sourceProfile(id);
        auto *button =
            place(new QRadioButton(source.label(), panel), source.radioName(), sourceButtonGeometry[i]);
        QFont captionFont = button->font();
        captionFont.setPixelSize(11);
        button->setFont(captionFont);
        QString tip = source.label() + QStringLiteral(" — ") + source.serviceName();
        if (source.keysInSettings())
            tip += QStringLiteral("（需要在“参数设置”中填写 Key）");
        button->setToolTip(tip);
        group->addButton(button, i + 1);
        m_sourceButtons.append(button);
    }
    m_sourceButtons.first()->setChecked(true);

    m_cityMemo = place(new QPlainTextEdit(panel), "cityMemo", {3, 28, 134, 52});
    placeLabel(panel, "Label1", QStringLiteral("输入或选择城市"), 141, 31);
    placeLabel(panel, "Label17", QStringLiteral("（多个城市一行一个）"), 196, 48,
               QStringLiteral("color: grey;"));
    auto *selectCity = placeLabel(panel, "selectCityLabel", QStringLiteral("选择城市"), 142, 57,
                                  QStringLiteral("color: blue; text-decoration: underline;"));
    selectCity->setCursor(Qt::PointingHandCursor);
    selectCity->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    selectCity->setText(QStringLiteral("<a href=\"#\" style=\"color: blue;\">选择城市</a>"));
    connect(selectCity, &QLabel::linkActivated, this, [this] { selectCityLabelClick(); });
    // The ticks of the dialog are searched too: the box says how many there are.
    m_selectedCitiesLabel = placeLabel(panel, "selectedCitiesLabel", QString(), 196, 65);
    m_selectedCitiesLabel->setToolTip(QStringLiteral("在“选择城市”中勾选的城市，和城市框中的一起采集"));
    m_selectedCitiesLabel->hide();
    connect(m_form3, &TForm3::selectionChanged, this, [this](int count) {
        m_selectedCitiesLabel->setText(QStringLiteral("已选 %1 个城市").arg(count));
        m_selectedCitiesLabel->adjustSize();
        m_selectedCitiesLabel->setVisible(count > 0);
    });

    m_keywordMemo = place(new QPlainTextEdit(panel), "keywordMemo", {3, 88, 134, 52});
    placeLabel(panel, "Label2", QStringLiteral("输入行业关键词，如：餐饮"), 141, 93);
    placeLabel(panel, "Label13", QStringLiteral("(一行一个)"), 142, 115, QStringLiteral("color: grey;"));
    m_excludeEdit = place(new QLineEdit(panel), "excludeEdit", {3, 147, 134, 21});
    placeLabel(panel, "Label12", QStringLiteral("排除的关键词，多个词的用空格分开"), 141, 150);

    m_checkBox1 = place(new QCheckBox(QStringLiteral("不要座机"), panel), "CheckBox1", {2, 172, 70, 17});
    m_checkBox2 = place(new QCheckBox(QStringLiteral("不要没有联系方式的数据"), panel), "CheckBox2",
                        {81, 172, 152, 17});
    m_checkBox3 = place(new QCheckBox(QStringLiteral("采集到县级"), panel), "CheckBox3", {245, 174, 81, 13});
    m_checkBox3->setChecked(true);
    // Off: a search the service cuts short is split by area until all of it is taken.
    m_quickSampleCheckBox = place(new QCheckBox(QStringLiteral("只取每个搜索的前几页"), panel),
                                  "quickSampleCheckBox", {335, 172, 150, 17});
    m_quickSampleCheckBox->setToolTip(QStringLiteral(
        "腾讯地图每个搜索最多给出 200 条，天地图每个区域 600 条。不勾选时，超出的搜索按区域切分，"
        "直到全部采集；勾选则只取服务给出的部分，快但不全"));

    m_caiji = place(new QPushButton(QStringLiteral("开始采集"), panel), "caiji", {354, 31, 75, 26});
    connect(m_caiji, &QPushButton::clicked, this, [this] { caijiClick(); });
    m_stopBtn = place(new QPushButton(QStringLiteral("停止采集"), panel), "stopBtn", {449, 31, 75, 26});
    m_stopBtn->setEnabled(false);
    connect(m_stopBtn, &QPushButton::clicked, this, [this] { stopBtnClick(); });

    // This run's count, in the summary's words; "库中共 N 条" beside it counts the store.
    placeLabel(panel, "Label3", QStringLiteral("本次入库："), 354, 67);
    m_resultNumLabel = placeLabel(panel, "resultNumLabel", QStringLiteral("0"), 441, 64);
    QFont counterFont = m_resultNumLabel->font();
    counterFont.setBold(true);
    counterFont.setPointSize(12);
    m_resultNumLabel->setFont(counterFont);
    m_resultNumLabel->adjustSize();
    m_resultUnitLabel = placeLabel(panel, "resultUnitLabel", QStringLiteral("条"), 0, 67);
    showAcceptedCount(0);

    m_export = new ExportCommand(*this);
    const std::tuple<const char *, const char *, Geometry, ExportFormat> exportButtons[] = {
        {"导出到CSV", "Button1", {354, 95, 75, 25}, ExportFormat::Csv},
        {"导出到Excel", "Button3", {439, 95, 75, 25}, ExportFormat::Xlsx},
        {"导出到vcf", "Button6", {523, 95, 75, 25}, ExportFormat::VCard},
    };
    for (const auto &[caption, name, geometry, format] : exportButtons) {
        auto *button = place(new QPushButton(QString::fromUtf8(caption), panel), name, geometry);
        connect(button, &QPushButton::clicked, this, [this, format = format] { m_export->exportTo(format); });
    }
    // A map file for GIS programs, in the free place under 导出到vcf.
    auto *geoJson =
        place(new QPushButton(QStringLiteral("导出GeoJSON"), panel), "geoJsonBtn", {523, 126, 85, 25});
    geoJson->setToolTip(QStringLiteral("GeoJSON 地图文件（WGS-84 坐标），可在 QGIS 等地图软件中打开；"
                                       "没有坐标或坐标系未知的数据不写入"));
    connect(geoJson, &QPushButton::clicked, this, [this] { m_export->exportTo(ExportFormat::GeoJson); });
    auto *vcfHelp = placeLabel(panel, "Label7", QStringLiteral("??"), 611, 100,
                               QStringLiteral("color: green; text-decoration: underline;"));
    vcfHelp->setCursor(Qt::WhatsThisCursor);
    vcfHelp->setToolTip(QStringLiteral("vcf文件又叫Vcard文件，用于导入到手机通讯录"));

    auto *clear = place(new QPushButton(QStringLiteral("清空"), panel), "clearBtn", {354, 126, 51, 25});
    connect(clear, &QPushButton::clicked, this, [this] { clearBtnClick(); });
    auto *settings =
        place(new QPushButton(QStringLiteral("参数设置"), panel), "Button12", {411, 126, 75, 25});
    QPalette hotLight = settings->palette();
    hotLight.setColor(QPalette::ButtonText, hotLight.color(QPalette::Link));
    settings->setPalette(hotLight);
    connect(settings, &QPushButton::clicked, this, [this] { Button12Click(); });

    m_statusBar = place(new StatusPanels({400, 400, 50}, panel), "StatusBar1", {1, statusBarTop, 1119, 19});
    connect(m_statusBar, &StatusPanels::panelTextChanged, this, &TForm1::statusTextChanged);
    buildProgressArea(panel);
    panel->installEventFilter(this);
    return panel;
}

void TForm1::buildProgressArea(QWidget *panel) {
    constexpr int left = 640;
    constexpr int width = clientWidth - left - 8;
    m_storedLabel = place(new QLabel(storedCountText(0), panel), "storedLabel", {left, 8, width, 18});
    m_runProgress = place(new QProgressBar(panel), "runProgress", {left, 31, width, 20});
    m_runProgress->setRange(0, 1);
    m_runProgress->setValue(0);
    m_runProgress->setFormat(QStringLiteral("%v/%m"));
    m_runProgress->setTextVisible(false);
    m_searchLabel = place(new QLabel(panel), "searchLabel", {left, 56, width, 18});
    m_totalsLabel = place(new QLabel(panel), "totalsLabel", {left, 76, width, 18});
    // Under the buttons: the grid keeps only the newest rows of a large store.
    m_gridNoteLabel = place(new QLabel(panel), "gridNoteLabel", {354, 160, left - 354 - 4, 18});
    m_gridNoteLabel->setStyleSheet(QStringLiteral("color: #b35c00;"));
    m_gridNoteLabel->hide();
    m_summaryLabel = place(new QLabel(panel), "summaryLabel", {left, 98, width, summaryDesignedHeight});
    m_summaryLabel->setWordWrap(true);
    m_summaryLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_summaryLabel->setTextFormat(Qt::PlainText);
    for (QLabel *label : {m_storedLabel, m_searchLabel, m_totalsLabel, m_gridNoteLabel})
        label->setTextFormat(Qt::PlainText);
}

void TForm1::showGridNote() {
    const int shown = m_controller->intake().filledRows();
    // An empty grid beside a full store is one still being read, not one cut.
    const bool cut = shown > 0 && shown < m_storedCount;
    m_gridNoteLabel->setText(
        cut ? QStringLiteral("表格显示最新 %1 条，库中共 %2 条").arg(shown).arg(m_storedCount) : QString());
    m_gridNoteLabel->setVisible(cut);
}

void TForm1::showProgress(const RunProgress &p) {
    m_storedCount = p.storedCount;
    showStoredCount();
    if (p.searchIndex == 0)
        return;
    m_summaryLabel->clear();
    m_runProgress->setRange(0, std::max(1, p.searchTotal));
    m_runProgress->setValue(std::min(p.searchIndex - 1, p.searchTotal));
    m_runProgress->setTextVisible(true);
    m_searchLabel->setText(searchProgressText(p));
    m_totalsLabel->setText(runTotalsText(p));
}

void TForm1::showStoredCount() {
    showGridNote();
    m_storedLabel->setText(m_sharedSummary.isEmpty()
                               ? storedCountText(m_storedCount)
                               : storedCountText(m_storedCount) + QStringLiteral(" · ") + m_sharedSummary);
}

void TForm1::showSharedStatus(const QString &summary, const QStringList &lines) {
    m_sharedSummary = summary.isEmpty() ? QStringLiteral("共享库暂时无法读取") : summary;
    m_storedLabel->setToolTip(lines.join(QLatin1Char('\n')));
    showStoredCount();
}

void TForm1::resetProgressArea() {
    m_runProgress->setRange(0, 1);
    m_runProgress->setValue(0);
    m_runProgress->setTextVisible(false);
    for (QLabel *label : {m_searchLabel, m_totalsLabel, m_summaryLabel})
        label->clear();
    m_summaryLabel->setToolTip(QString());
}

void TForm1::showSummary(const RunSummary &summary) {
    // The searches done, as the summary counts them: a stop or an error leaves
    // the rest to do, whatever could be read of the work list.
    m_runProgress->setRange(0, std::max(1, summary.searchTotal));
    // (On a shared store the others' searches are done too once the list is.)
    m_runProgress->setValue(summary.completed
                                ? std::max(1, summary.searchTotal)
                                : std::clamp(summary.searchesDone, 0, std::max(1, summary.searchTotal)));
    m_searchLabel->clear();
    m_totalsLabel->clear();
    showAcceptedCount(summary.accepted);
    const QString text = summaryText(summary);
    m_summaryLabel->setToolTip(text);
    fitSummaryText();
}

bool TForm1::askYesNo(const QString &text) {
    if (m_headless) {
        MessageBox::information(this, text + QStringLiteral(" 否"));
        return false;
    }
    return MessageBox::question(this, text);
}

bool TForm1::askToContinue(const QString &text) {
    if (m_headless) {
        MessageBox::information(this, text);
        return true;
    }
    return MessageBox::confirm(this, text);
}

ResumeAnswer TForm1::askToResume(const QString &question, const QString &discardQuestion) {
    if (m_headless) {
        MessageBox::information(this, question + QStringLiteral(" 否"));
        return ResumeAnswer::StartNew;
    }
    switch (MessageBox::resumeQuestion(this, question)) {
    case MessageBox::Answer::Yes:
        return ResumeAnswer::Resume;
    case MessageBox::Answer::No:
        // Unfinished searches are thrown away only when the user says so.
        return MessageBox::question(this, discardQuestion) ? ResumeAnswer::StartNew : ResumeAnswer::NotNow;
    case MessageBox::Answer::Cancel:
        break;
    }
    return ResumeAnswer::NotNow;
}

void TForm1::showRequest(const RunRequest &request) {
    setCheckedSource(sourceNumber(request.source));
    m_checkBox1->setChecked(request.options.noLandline);
    m_checkBox2->setChecked(request.options.contactOnly);
    m_checkBox3->setChecked(request.countyLevel);
    m_quickSampleCheckBox->setChecked(!request.splitCutSearches);
    m_form5->radioButton4()->setChecked(request.options.dedupByPhone);
    m_form5->radioButton3()->setChecked(!request.options.dedupByPhone);
    m_excludeEdit->setText(request.excludeWords.join(QLatin1Char(' ')));
    // What is searched is what the boxes show.
    m_cityMemo->setPlainText(request.cities.join(QLatin1Char('\n')));
    m_keywordMemo->setPlainText(request.keywords.join(QLatin1Char('\n')));
}

void TForm1::InitDataQQTable() {
    QHeaderView *header = m_grid->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setMinimumSectionSize(1);
    header->setHighlightSections(false);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    // Columns the user widens beyond the window can be scrolled to.
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(false);
    for (int column = 0; column < int(std::size(gridColumnWidths)); ++column) {
        if (gridColumnWidths[column] < 0)
            m_grid->setColumnHidden(column, true);
        else
            m_grid->setColumnWidth(column, gridColumnWidths[column]);
    }
    // The source column shows its whole caption ("数据源A") in the window's font.
    m_grid->setColumnWidth(sourceColumn,
                           std::max(gridColumnWidths[sourceColumn],
                                    m_grid->fontMetrics().horizontalAdvance(QStringLiteral("数据源A")) + 12));
    m_grid->clearSelection();
    for (int column = 0; column < ListingTableModel::columnCountValue; ++column)
        m_columnWidths.append(m_grid->columnWidth(column));
    restoreColumnWidths();
    connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        // A column's own width is what the user gave it less its share of the window's extra room.
        // A column the user sizes keeps that width; the growing columns he left
        // alone take or give the difference, so the grid stays filled.
        if (!m_fittingColumns && column < m_columnWidths.size() && !m_grid->isColumnHidden(column)) {
            m_columnWidths[column] = std::max(20, width);
            m_userSizedColumns.insert(column);
            fillGridWidth();
        }
    });
}

QString TForm1::windowSettingsFile() const {
    return QFileInfo(m_form5->settingsFile()).dir().filePath(QStringLiteral("window.ini"));
}

void TForm1::restoreColumnWidths() {
    const QSettings ini(windowSettingsFile(), QSettings::IniFormat);
    const QStringList stored = ini.value(QStringLiteral("grid/columnWidths")).toStringList();
    for (const QString &column : ini.value(QStringLiteral("grid/userSized")).toStringList())
        m_userSizedColumns.insert(column.toInt());
    for (int column = 1; column < std::min<int>(stored.size(), m_columnWidths.size()); ++column) {
        bool ok = false;
        const int width = stored[column].toInt(&ok);
        if (ok && width >= 20 && width <= 2000 && !m_grid->isColumnHidden(column) &&
            column != coordinatesColumn) {
            m_columnWidths[column] = width;
            m_grid->setColumnWidth(column, width);
        }
    }
}

void TForm1::saveColumnWidths() const {
    QStringList widths;
    for (int width : m_columnWidths)
        widths.append(QString::number(width));
    QSettings ini(windowSettingsFile(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("grid/columnWidths"), widths);
    QStringList userSized;
    for (int column : m_userSizedColumns)
        userSized.append(QString::number(column));
    userSized.sort();
    ini.setValue(QStringLiteral("grid/userSized"), userSized);
}

void TForm1::restoreWindowGeometry() {
    // Qt keeps a window left on a screen no longer there within the screens of now.
    const QSettings ini(windowSettingsFile(), QSettings::IniFormat);
    restoreGeometry(ini.value(QStringLiteral("window/geometry")).toByteArray());
    SplitterMemory::restore(*this, windowSettingsFile());
}

void TForm1::saveWindowGeometry() const {
    // The size and place before maximising, and whether it was maximised.
    QSettings ini(windowSettingsFile(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("window/geometry"), saveGeometry());
    SplitterMemory::save(*this, windowSettingsFile());
}

void TForm1::fillGridWidth() {
    // The columns fill the grid's width. Each has its own width (the designed
    // one, or the one the user gave it); the room beyond is shared among the
    // columns whose texts get cut that the user has not sized (the address
    // column when he sized them all), and a narrower grid takes it from them,
    // down to half their width. A column the user sized shows his width.
    QList<std::pair<int, int>> growing;
    for (const auto &[column, share] : growingColumns) {
        if (!m_userSizedColumns.contains(column))
            growing.append({column, share});
    }
    if (growing.isEmpty())
        growing.append({addressColumn, 1});
    int own = 0;
    for (int column = 0; column < m_columnWidths.size(); ++column) {
        if (!m_grid->isColumnHidden(column))
            own += m_columnWidths[column];
    }
    int shares = 0;
    for (const auto &[column, share] : growing)
        shares += share;
    const int extra = m_grid->viewport()->width() - own;
    m_fittingColumns = true;
    for (const auto &[column, share] : growingColumns)
        m_grid->setColumnWidth(column, m_columnWidths[column]);
    int given = 0;
    for (const auto &[column, share] : growing) {
        // The last column takes what rounding left over.
        const int part = column == growing.last().first ? extra - given : extra * share / shares;
        given += part;
        m_grid->setColumnWidth(column, std::max(m_columnWidths[column] / 2, m_columnWidths[column] + part));
    }
    m_fittingColumns = false;
}

void TForm1::fitSummaryText() {
    // Long lists of empty searches are cut to what the label has room for
    // (about 300 characters at its designed height); the tooltip holds all.
    const QString text = m_summaryLabel->toolTip();
    const int room = std::max(100, 300 * m_summaryLabel->height() / summaryDesignedHeight);
    m_summaryLabel->setText(text.size() > room ? text.left(room) + QStringLiteral("…") : text);
}

bool TForm1::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move) {
        if (watched == m_grid) {
            m_panel2->setGeometry(QRect(m_grid->mapTo(centralWidget(), QPoint(0, 0)), m_grid->size()));
        } else if (watched == m_grid->viewport()) {
            fillGridWidth();
        } else if (watched == m_statusBar->parentWidget()) {
            // The status bar and the progress area reach to the right edge, the
            // status bar lies at the bottom and the summary takes the height between.
            const QWidget *panel = m_statusBar->parentWidget();
            const int width = panel->width();
            m_statusBar->setGeometry(m_statusBar->x(), panel->height() - bottomPanelHeight + statusBarTop,
                                     width + 10, m_statusBar->height());
            for (QWidget *w :
                 std::initializer_list<QWidget *>{m_storedLabel, m_runProgress, m_searchLabel, m_totalsLabel})
                w->resize(width - w->x() - 8, w->height());
            m_summaryLabel->resize(width - m_summaryLabel->x() - 8,
                                   m_statusBar->y() - m_summaryLabel->y() - (statusBarTop - summaryBottom));
            fitSummaryText();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::fitToScreen() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    // A screen under 750 px high (a 1366x768 laptop) gets the short window.
    if (screen && screen->geometry().height() < 750)
        resize(clientWidth, shortClientHeight);
}

bool TForm1::FormCreate() {
    m_cityMemo->clear();
    m_keywordMemo->clear();
    if (const std::optional<StoreProblem> problem = openStore(m_controller->dbconn())) {
        if (problem->critical)
            MessageBox::critical(this, problem->message);
        else
            MessageBox::information(this, problem->message);
        return false;
    }
    m_controller->refreshStoredCount();
    loadStoredListings();
    return true;
}

void TForm1::loadStoredListings() {
    // A shared store's count comes from its worker later: read in any case.
    if (!m_controller->dbconn().isShared() && m_controller->progress().storedCount == 0) {
        Q_EMIT storedListingsLoaded();
        return;
    }
    auto rows = std::make_shared<QVector<StoredListing>>();
    const QString path = m_controller->dbconn().address();
    m_storedLoader = QThread::create([rows, path] {
        try {
            *rows = readLatestListings(path, ResultIntake::maxGridRows);
        } catch (const std::exception &e) {
            ::addMemoLog(QStringLiteral("stored listings not read: ") + QString::fromUtf8(e.what()));
        }
    });
    m_storedLoader->setParent(this);
    const int generation = m_storeGeneration;
    connect(m_storedLoader, &QThread::finished, this, [this, rows, generation] {
        m_storedLoader->deleteLater();
        m_storedLoader = nullptr;
        // A clearing or a run's first listing came first: the grid is theirs.
        // The newest listings, at the bottom, are the ones in sight.
        if (generation == m_storeGeneration && m_controller->intake().showStoredListings(*rows)) {
            m_grid->scrollToBottom();
            showGridNote();
        }
        Q_EMIT storedListingsLoaded();
    });
    m_storedLoader->start();
}

void TForm1::followOptionChanges() {
    const auto optionsChanged = [this] {
        m_controller->setIntakeOptions(intakeOptions());
    };
    for (QAbstractButton *button :
         {static_cast<QAbstractButton *>(m_checkBox1), static_cast<QAbstractButton *>(m_checkBox2),
          static_cast<QAbstractButton *>(m_form5->radioButton4())})
        connect(button, &QAbstractButton::toggled, this, optionsChanged);
    connect(m_form5->keyEdit(), &QLineEdit::textChanged, this, [this](const QString &text) {
        m_controller->setSourceKeys(SourceId::Tencent, parseKeyList(text));
    });
    connect(m_form5->tiandituKeyEdit(), &QLineEdit::textChanged, this, [this](const QString &text) {
        m_controller->setSourceKeys(SourceId::Tianditu, parseKeyList(text));
    });
    optionsChanged();
    m_controller->setSourceKeys(SourceId::Tencent, parseKeyList(m_form5->keyEdit()->text()));
    m_controller->setSourceKeys(SourceId::Tianditu, parseKeyList(m_form5->tiandituKeyEdit()->text()));
}

IntakeOptions TForm1::intakeOptions() const {
    return {m_checkBox1->isChecked(), m_checkBox2->isChecked(), m_form5->radioButton4()->isChecked()};
}

RunInput TForm1::currentInput() const {
    RunInput input;
    input.source = sourceFromNumber(checkedSource()).value_or(SourceId::Amap);
    input.cityText = m_cityMemo->toPlainText();
    input.keywordText = m_keywordMemo->toPlainText();
    input.excludeText = m_excludeEdit->text();
    input.tickedCities = m_form3->getSelectedCity(true);
    input.tickedCityNames = m_form3->getSelectedCity(false);
    input.options = intakeOptions();
    input.countyLevel = m_checkBox3->isChecked();
    input.splitCutSearches = !m_quickSampleCheckBox->isChecked();
    input.keyRateCap = m_form5->keyRateCap();
    input.keys.insert(sourceNumber(SourceId::Tencent), parseKeyList(m_form5->keyEdit()->text()));
    input.keys.insert(sourceNumber(SourceId::Tianditu), parseKeyList(m_form5->tiandituKeyEdit()->text()));
    input.pausesAllowedInRow = m_pausesAllowedInRow;
    input.resume = ResumeChoice::Ask;
    return input;
}

void TForm1::fillInput(const RunInput &input) {
    setCheckedSource(sourceNumber(input.source));
    m_cityMemo->setPlainText(input.cityText);
    m_keywordMemo->setPlainText(input.keywordText);
    m_excludeEdit->setText(input.excludeText);
    m_checkBox1->setChecked(input.options.noLandline);
    m_checkBox2->setChecked(input.options.contactOnly);
    m_checkBox3->setChecked(input.countyLevel);
    m_quickSampleCheckBox->setChecked(!input.splitCutSearches);
    (input.options.dedupByPhone ? m_form5->radioButton4() : m_form5->radioButton3())->setChecked(true);
    // A key box keeps its text unless the keys differ (a --key).
    for (const auto &[source, edit] : {std::pair{SourceId::Tencent, m_form5->keyEdit()},
                                       std::pair{SourceId::Tianditu, m_form5->tiandituKeyEdit()}}) {
        const QStringList keys = input.keys.value(sourceNumber(source));
        if (input.keys.contains(sourceNumber(source)) && keys != parseKeyList(edit->text()))
            edit->setText(keys.join(QLatin1Char(' ')));
    }
    m_pausesAllowedInRow = input.pausesAllowedInRow;
}

void TForm1::caijiClick() {
    m_controller->guarded([this] { m_controller->caijiClick(currentInput()); });
}

void TForm1::stopBtnClick() {
    m_controller->guarded([this] { m_controller->stopBtnClick(); });
}

void TForm1::clearBtnClick() {
    if (m_controller->isRunning()) {
        MessageBox::information(this, QStringLiteral("正在采集，不能清空。请先点“停止采集”，再清空。"));
        return;
    }
    if (m_controller->progress().storedCount == 0 && m_controller->intake().filledRows() == 0) {
        // Nothing the user can see goes; the Baidu capture still does, as with any clearing.
        CapturedRequestList::shared().clear();
        MessageBox::information(this, QStringLiteral("库中没有数据，不需要清空。"));
        return;
    }
    // The Baidu capture goes with the collected listings, but not during a run.
    bool cleared = false;
    m_controller->guarded([this, &cleared] { cleared = m_controller->clearBtnClick(); });
    if (cleared) {
        ++m_storeGeneration;
        m_mapView->refresh();
        CapturedRequestList::shared().clear();
        resetProgressArea();
    }
}

void TForm1::Button12Click() {
    if (m_form5->keyEdit()->text().isEmpty())
        m_form5->keyEdit()->setText(shippedDefaultKey());
    openSettingsDialog();
}

void TForm1::selectCityLabelClick() {
    m_form3->show();
    m_form3->raise();
}

void TForm1::addMemoLog(const QString &line, int level) {
    ::addMemoLog(line, level);
}

void TForm1::setCheckedSource(int dituType) {
    if (dituType >= 1 && dituType <= m_sourceButtons.size())
        m_sourceButtons[dituType - 1]->setChecked(true);
}

int TForm1::checkedSource() const {
    for (int i = 0; i < m_sourceButtons.size(); ++i) {
        if (m_sourceButtons[i]->isChecked())
            return i + 1;
    }
    return 0;
}

ExportOptions TForm1::exportOptions() const {
    return ExportOptions{m_form5->exportCoordinates(), m_form5->csvForm()};
}

void TForm1::showRunning(bool running) {
    m_caiji->setText(running ? QStringLiteral("正在采集") : QStringLiteral("开始采集"));
    m_caiji->setEnabled(!running);
    m_stopBtn->setEnabled(running);
}

QString TForm1::statusText(int panel) const {
    return m_statusBar->panelText(panel);
}

void TForm1::setStatusText(int panel, const QString &text) {
    m_statusBar->setPanelText(panel, text);
}

void TForm1::showAcceptedCount(qint64 count) {
    m_resultNumLabel->setText(QString::number(count));
    m_resultNumLabel->adjustSize();
    m_resultUnitLabel->move(m_resultNumLabel->geometry().right() + 4, m_resultUnitLabel->y());
    if (m_gridNoteLabel)
        showGridNote();
}

void TForm1::showMessage(const QString &text) {
    MessageBox::information(this, text);
}

void TForm1::showSettingsDialog(const QString &why) {
    if (m_headless) {
        MessageBox::information(this, why);
        return;
    }
    // Said first, so that the dialog does not open without a word.
    MessageBox::information(this,
                            why + QStringLiteral("。请在打开的“参数设置”中填写 Key，保存后再点“开始采集”。"));
    openSettingsDialog();
}

void TForm1::openSettingsDialog() {
    m_form5->show();
    m_form5->raise();
    m_form5->activateWindow();
}

void TForm1::setBrowserPanelVisible(bool visible) {
    m_panel2->setVisible(visible);
}
