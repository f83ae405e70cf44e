#include "ui/TForm5.h"

#include "collect/SourceId.h"
#include "run/KeyUseText.h"
#include "run/SessionKeyUse.h"
#include "sources/KeyPool.h"
#include "store/KeyUsage.h"
#include "store/RunStore.h"
#include "store/StoreAddress.h"
#include "ui/MessageBox.h"
#include "util/FileHelpers.h"
#include "util/IniSettings.h"
#include "util/OffThreadRead.h"
#include "util/SavedSettings.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFutureWatcher>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QUrl>
#include <QVBoxLayout>

const char *const TForm5::keyGuideUrl = "https://lbs.qq.com/dev/console/key/manage";

QString shippedDefaultKey() {
    const QSettings defaults(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("defaults.ini")),
        QSettings::IniFormat);
    return iniText(defaults, QStringLiteral("B/qqKey")).trimmed();
}

TForm5::TForm5(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("TForm5"));
    setWindowTitle(QStringLiteral("参数设置"));
    setModal(false);
    buildControls();
    FormCreate();
}

static QLabel *makeLabel(const QString &name, const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

void TForm5::buildControls() {
    auto *group1 = new QGroupBox(QStringLiteral("腾讯地图需要一个key才能使用"), this);
    group1->setObjectName(QStringLiteral("GroupBox1"));
    m_keyEdit = new QLineEdit(group1);
    m_keyEdit->setObjectName(QStringLiteral("keyEdit"));
    m_keyEdit->setMinimumWidth(290);
    m_keyEdit->setPlaceholderText(QStringLiteral("多个 Key 用空格或逗号分开，依次使用"));
    auto *required = makeLabel(QStringLiteral("Label9"), QStringLiteral("（必填）"), group1);
    required->setStyleSheet(QStringLiteral("color: red;"));
    auto *keyRow = new QHBoxLayout;
    keyRow->addWidget(makeLabel(QStringLiteral("Label6"), QStringLiteral("Key : "), group1));
    keyRow->addWidget(m_keyEdit, 1);
    keyRow->addWidget(required);

    auto *guide = makeLabel(QStringLiteral("Label7"), QStringLiteral("去注册腾讯地图Key"), group1);
    guide->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    guide->setCursor(Qt::PointingHandCursor);
    connect(guide, &QLabel::linkActivated, this, [this] { Label7Click(); });
    guide->setText(QStringLiteral("<a href=\"#\" style=\"color: blue;\">去注册腾讯地图Key</a>"));

    auto *group1Layout = new QVBoxLayout(group1);
    group1Layout->addLayout(keyRow);
    group1Layout->addWidget(makeLabel(
        QStringLiteral("Label8"),
        QStringLiteral("请注册一个腾讯地图的Key，大概长这样：SA7QE-N2XCF-UJ5GH-9LTYR-3MWPD-ZK8VB"), group1));
    // The service's own quotas, far below what the original text promised.
    auto *quota =
        makeLabel(QStringLiteral("Label10"),
                  QStringLiteral("配额以腾讯位置服务控制台为准：个人开发者地点搜索约每日 200 次、每秒 5 次，"
                                 "企业约每日 2000 次。一个 Key 用完后自动换用下一个。"
                                 "同一账号下的所有 Key 共用一份每日额度：再加同一账号的 Key 不会多出次数，"
                                 "要多用须用另一个账号的 Key。"),
                  group1);
    quota->setWordWrap(true);
    group1Layout->addWidget(quota);
    m_keyUsage = makeLabel(QStringLiteral("keyUsageLabel"), QString(), group1);
    m_keyUsage->setWordWrap(true);
    m_keyUsage->setTextFormat(Qt::PlainText);
    group1Layout->addWidget(m_keyUsage);
    group1Layout->addWidget(guide);

    auto *amapGroup = new QGroupBox(QStringLiteral("高德地图（数据源A）"), this);
    amapGroup->setObjectName(QStringLiteral("amapGroup"));
    m_amapKeyEdit = new QLineEdit(amapGroup);
    m_amapKeyEdit->setObjectName(QStringLiteral("amapKeyEdit"));
    m_amapSecurityCodeEdit = new QLineEdit(amapGroup);
    m_amapSecurityCodeEdit->setObjectName(QStringLiteral("amapSecurityCodeEdit"));
    // A secret: shown only while it is typed.
    m_amapSecurityCodeEdit->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    auto *amapLayout = new QFormLayout(amapGroup);
    amapLayout->addRow(QStringLiteral("Key（Web端 JS API）："), m_amapKeyEdit);
    amapLayout->addRow(QStringLiteral("安全密钥："), m_amapSecurityCodeEdit);

    auto *tiandituGroup = new QGroupBox(QStringLiteral("天地图（数据源G）"), this);
    tiandituGroup->setObjectName(QStringLiteral("tiandituGroup"));
    m_tiandituKeyEdit = new QLineEdit(tiandituGroup);
    m_tiandituKeyEdit->setObjectName(QStringLiteral("tiandituKeyEdit"));
    m_tiandituKeyEdit->setPlaceholderText(QStringLiteral("服务器端 Key，多个用空格或逗号分开"));
    auto *tiandituLayout = new QFormLayout(tiandituGroup);
    tiandituLayout->addRow(QStringLiteral("Key："), m_tiandituKeyEdit);
    auto *tiandituHint =
        makeLabel(QStringLiteral("tiandituHint"),
                  QStringLiteral("在天地图控制台 console.tianditu.gov.cn 申请“服务端”Key。"
                                 "有 Key 时按区县逐一搜索；没有 Key 时用旧的查询，可能已没有结果。"),
                  tiandituGroup);
    tiandituHint->setWordWrap(true);
    tiandituLayout->addRow(tiandituHint);

    // Each key goes as fast as its service allows it; a cap keeps headroom for
    // other programs that use the same keys.
    m_keyRateSpin = new QDoubleSpinBox(this);
    m_keyRateSpin->setObjectName(QStringLiteral("keyRateSpin"));
    m_keyRateSpin->setRange(0, 200);
    m_keyRateSpin->setDecimals(1);
    m_keyRateSpin->setSingleStep(0.5);
    m_keyRateSpin->setSpecialValueText(QStringLiteral("按服务允许"));
    m_keyRateSpin->setSuffix(QStringLiteral(" 次/秒"));
    m_keyRateSpin->setToolTip(QStringLiteral(
        "腾讯地图、天地图的每个 Key 每秒最多请求几次；“按服务允许”即服务告知或文档写明的速率"));

    auto *group2 = new QGroupBox(QStringLiteral("去重算法"), this);
    group2->setObjectName(QStringLiteral("GroupBox2"));
    m_radioButton3 = new QRadioButton(QStringLiteral("标题、地址、电话都一样的去重"), group2);
    m_radioButton3->setObjectName(QStringLiteral("RadioButton3"));
    m_radioButton3->setChecked(true);
    m_radioButton4 = new QRadioButton(QStringLiteral("电话一样的去重"), group2);
    m_radioButton4->setObjectName(QStringLiteral("RadioButton4"));
    auto *group2Layout = new QVBoxLayout(group2);
    group2Layout->addWidget(m_radioButton3);
    group2Layout->addWidget(m_radioButton4);

    auto *coordinatesGroup = new QGroupBox(QStringLiteral("导出坐标"), this);
    coordinatesGroup->setObjectName(QStringLiteral("coordinatesGroup"));
    m_coordinatesBox = new QComboBox(coordinatesGroup);
    m_coordinatesBox->setObjectName(QStringLiteral("coordinatesBox"));
    m_coordinatesBox->addItem(QStringLiteral("不添加经纬度列"), QString());
    m_coordinatesBox->addItem(QStringLiteral("按采集时的坐标系"),
                              coordinateOutputName(CoordinateOutput::AsCollected));
    m_coordinatesBox->addItem(QStringLiteral("WGS-84（GPS、国外地图）"),
                              coordinateOutputName(CoordinateOutput::Wgs84));
    m_coordinatesBox->addItem(QStringLiteral("GCJ-02（高德、腾讯）"),
                              coordinateOutputName(CoordinateOutput::Gcj02));
    m_coordinatesBox->addItem(QStringLiteral("BD-09（百度）"), coordinateOutputName(CoordinateOutput::Bd09));
    auto *coordinatesLayout = new QVBoxLayout(coordinatesGroup);
    coordinatesLayout->addWidget(m_coordinatesBox);
    auto *coordinatesHint =
        makeLabel(QStringLiteral("coordinatesHint"),
                  QStringLiteral("CSV 和 Excel 增加经度、纬度、坐标系三列，vcf 的位置也用此坐标系。"
                                 "360、搜狗、图吧的坐标系未知，换算时留空。GeoJSON 总用 WGS-84。"),
                  coordinatesGroup);
    coordinatesHint->setWordWrap(true);
    coordinatesLayout->addWidget(coordinatesHint);

    auto *csvGroup = new QGroupBox(QStringLiteral("CSV 文件"), this);
    csvGroup->setObjectName(QStringLiteral("csvGroup"));
    m_csvFormBox = new QComboBox(csvGroup);
    m_csvFormBox->setObjectName(QStringLiteral("csvFormBox"));
    for (const CsvForm form : {CsvForm::Spreadsheet, CsvForm::Import})
        m_csvFormBox->addItem(csvFormTitle(form), csvFormName(form));
    auto *csvLayout = new QVBoxLayout(csvGroup);
    csvLayout->addWidget(m_csvFormBox);
    auto *csvHint =
        makeLabel(QStringLiteral("csvHint"),
                  QStringLiteral("Excel/WPS 打开：电话前加一个制表符，以 = + - @ 开头的文字前加 '，"
                                 "双击打开时电话不会变成数字或日期。"
                                 "导入其他系统：每个值与采集结果一致，没有制表符；"
                                 "只有会被当成公式的文字前加 '（纯号码除外）。"),
                  csvGroup);
    csvHint->setWordWrap(true);
    csvLayout->addWidget(csvHint);

    auto *storeGroup = new QGroupBox(QStringLiteral("共享库（多台电脑共同采集）"), this);
    storeGroup->setObjectName(QStringLiteral("storeGroup"));
    m_storeUrlEdit = new QLineEdit(storeGroup);
    m_storeUrlEdit->setObjectName(QStringLiteral("storeUrlEdit"));
    m_storeUrlEdit->setPlaceholderText(QStringLiteral("postgresql://用户@主机/数据库（留空用本机 dwz.db）"));
    auto *storeLayout = new QVBoxLayout(storeGroup);
    storeLayout->addWidget(m_storeUrlEdit);
    auto *storeHint =
        makeLabel(QStringLiteral("storeHint"),
                  QStringLiteral("重新启动软件后生效。密码写在 ~/.pgpass 或 PGPASSWORD 中，不写在地址里。"),
                  storeGroup);
    storeHint->setWordWrap(true);
    storeLayout->addWidget(storeHint);

    auto *saveBtn = new QPushButton(QStringLiteral("保存"), this);
    saveBtn->setObjectName(QStringLiteral("saveBtn"));
    QFont saveFont = saveBtn->font();
    saveFont.setPixelSize(16);
    saveBtn->setFont(saveFont);
    saveBtn->setMinimumSize(100, 34);
    saveBtn->setAutoDefault(false);
    connect(saveBtn, &QPushButton::clicked, this, [this] { saveBtnClick(); });
    auto *cancelBtn = new QPushButton(QStringLiteral("取消"), this);
    cancelBtn->setObjectName(QStringLiteral("cancelBtn"));
    cancelBtn->setFont(saveFont);
    cancelBtn->setMinimumSize(100, 34);
    cancelBtn->setAutoDefault(false);
    connect(cancelBtn, &QPushButton::clicked, this, [this] { cancelBtnClick(); });

    // Two columns, the keys left and the rules right, so that the whole dialog
    // fits a screen 768 pixels high.
    auto *keysColumn = new QVBoxLayout;
    keysColumn->addWidget(group1);
    keysColumn->addWidget(amapGroup);
    keysColumn->addWidget(tiandituGroup);
    keysColumn->addStretch(1);
    auto *rulesColumn = new QVBoxLayout;
    rulesColumn->addWidget(group2);
    rulesColumn->addWidget(coordinatesGroup);
    rulesColumn->addWidget(csvGroup);
    rulesColumn->addWidget(storeGroup);
    rulesColumn->addStretch(1);
    for (QGroupBox *group : {coordinatesGroup, csvGroup, group2, storeGroup})
        group->setMaximumWidth(360);
    auto *columns = new QHBoxLayout;
    columns->addLayout(keysColumn, 3);
    columns->addLayout(rulesColumn, 2);
    auto *layout = new QVBoxLayout(this);
    // Wrapped hints need their full height; the dialog never shrinks below it.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->addLayout(columns);
    auto *buttons = new QHBoxLayout;
    // The keys' pace sits beside the buttons, where the dialog has room to spare.
    buttons->addWidget(makeLabel(QStringLiteral("keyRateLabel"), QStringLiteral("每个 Key 最多："), this));
    buttons->addWidget(m_keyRateSpin);
    buttons->addStretch(1);
    buttons->addWidget(saveBtn);
    buttons->addSpacing(16);
    buttons->addWidget(cancelBtn);
    buttons->addStretch(1);
    layout->addLayout(buttons);
}

TForm5::Values TForm5::values() const {
    return {m_keyEdit->text(),
            m_amapKeyEdit->text(),
            m_amapSecurityCodeEdit->text(),
            m_tiandituKeyEdit->text(),
            m_radioButton4->isChecked(),
            m_coordinatesBox->currentIndex(),
            m_csvFormBox->currentIndex(),
            m_storeUrlEdit->text(),
            m_keyRateSpin->value()};
}

void TForm5::setValues(const Values &v) {
    m_keyEdit->setText(v.tencentKeys);
    m_amapKeyEdit->setText(v.amapKey);
    m_amapSecurityCodeEdit->setText(v.amapSecurityCode);
    m_tiandituKeyEdit->setText(v.tiandituKeys);
    (v.dedupByPhone ? m_radioButton4 : m_radioButton3)->setChecked(true);
    m_coordinatesBox->setCurrentIndex(v.coordinatesIndex);
    m_csvFormBox->setCurrentIndex(v.csvFormIndex);
    m_storeUrlEdit->setText(v.storeUrl);
    m_keyRateSpin->setValue(v.keyRateCap);
}

void TForm5::cancelBtnClick() {
    // The edits go: the values in force are again those the dialog opened with.
    setValues(m_opened);
    hide();
}

QString TForm5::settingsFile() const {
    return QDir(m_settingsFolder).filePath(QStringLiteral("app.ini"));
}

void TForm5::FormCreate() {
    m_settingsFolder = QDir::current().filePath(QStringLiteral("app"));
    createDirIfMissing(m_settingsFolder);
    const QSettings ini(settingsFile(), QSettings::IniFormat);
    const SavedSettings saved = readSavedSettings(settingsFile());
    (saved.dedupByPhone ? m_radioButton4 : m_radioButton3)->setChecked(true);
    if (m_keyEdit->text().isEmpty())
        m_keyEdit->setText(saved.tencentKeys);
    m_amapKeyEdit->setText(iniText(ini, QStringLiteral("services/amapKey")).trimmed());
    m_amapSecurityCodeEdit->setText(iniText(ini, QStringLiteral("services/amapSecurityCode")).trimmed());
    m_tiandituKeyEdit->setText(saved.tiandituKeys);
    setExportCoordinates(parseCoordinateOutput(saved.coordinates));
    setCsvForm(parseCsvForm(saved.csvFor).value_or(CsvForm::Spreadsheet));
    m_storeUrlEdit->setText(saved.storeUrl);
    m_keyRateSpin->setValue(saved.keyRateCap);
}

double TForm5::keyRateCap() const {
    return m_keyRateSpin->value();
}

std::optional<CoordinateOutput> TForm5::exportCoordinates() const {
    return parseCoordinateOutput(m_coordinatesBox->currentData().toString());
}

void TForm5::setExportCoordinates(std::optional<CoordinateOutput> coordinates) {
    const int index =
        m_coordinatesBox->findData(coordinates ? coordinateOutputName(*coordinates) : QString());
    m_coordinatesBox->setCurrentIndex(std::max(index, 0));
}

CsvForm TForm5::csvForm() const {
    return parseCsvForm(m_csvFormBox->currentData().toString()).value_or(CsvForm::Spreadsheet);
}

void TForm5::setCsvForm(CsvForm form) {
    m_csvFormBox->setCurrentIndex(std::max(m_csvFormBox->findData(csvFormName(form)), 0));
}

void TForm5::setVisible(bool visible) {
    if (visible && !isVisible())
        m_opened = values();
    // The read of the counts starts as the dialog opens; the dialog grows to fit them when they come.
    if (visible)
        refreshKeyUsage();
    QDialog::setVisible(visible);
    if (visible)
        fitWrappedLabels();
}

void TForm5::fitWrappedLabels() {
    // A dialog's layout does not ask wrapped labels for their height at the
    // width they got: each is given it here, and the dialog grows to hold it.
    layout()->activate();
    for (QLabel *label : findChildren<QLabel *>()) {
        if (label->wordWrap())
            label->setMinimumHeight(label->heightForWidth(label->width()));
    }
    layout()->activate();
    adjustSize();
}

void TForm5::refreshKeyUsage() {
    const int read = ++m_keyUsageReads;
    const QStringList keys = parseKeyList(m_keyEdit->text());
    if (keys.isEmpty()) {
        m_keyUsage->clear();
        Q_EMIT keyUsageShown();
        return;
    }
    m_keyUsage->setText(QStringLiteral("今日 Key 用量：正在读取…"));
    const QString address = m_databasePath.isEmpty() ? storeAddress() : m_databasePath;
    const int tencent = sourceNumber(SourceId::Tencent);
    using Answer = OffThreadAnswer<QList<KeyDayUse>>;
    // A child of the dialog: a dialog that goes before the answer hears nothing of it.
    auto *watcher = new QFutureWatcher<Answer>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, keys, read] {
        watcher->deleteLater();
        // The keys were edited and read again meanwhile: that answer is the one to show.
        if (read != m_keyUsageReads)
            return;
        const Answer answer = watcher->result();
        showKeyUsage(keys, answer.value.value_or(QList<KeyDayUse>()), answer.failure);
    });
    watcher->setFuture(readOffThread<QList<KeyDayUse>>([address, keys, tencent] {
        const std::unique_ptr<RunStore> store = makeRunStore(address);
        QList<KeyDayUse> uses;
        for (const QString &key : keys)
            uses.append(store->keyUseToday(tencent, key));
        return uses;
    }));
}

void TForm5::showKeyUsage(const QStringList &keys, const QList<KeyDayUse> &stored, const QString &failure) {
    const int tencent = sourceNumber(SourceId::Tencent);
    QStringList lines;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const KeyDayUse session = m_session ? m_session->today(tencent, keys[i]) : KeyDayUse();
        const KeyDayUse use = combinedKeyUse(i < stored.size() ? stored[i] : KeyDayUse(), session);
        // Nothing read and nothing counted here: no line of zeros that would look like a figure.
        if (failure.isEmpty() || use.requests > 0 || use.refusals > 0 || use.stated)
            lines.append(tencentKeyUseText(keys[i], use));
    }
    if (!failure.isEmpty())
        lines.append(QStringLiteral("库中的 Key 用量读取失败：") + failure.section(QLatin1Char('\n'), 0, 0));
    m_keyUsage->setText(lines.join(QLatin1Char('\n')));
    if (isVisible())
        fitWrappedLabels();
    Q_EMIT keyUsageShown();
}

void TForm5::saveBtnClick() {
    if (m_simulated) {
        MessageBox::information(this, QStringLiteral("模拟运行中：设置只在本次有效，不写入 app.ini。"));
        hide();
        return;
    }
    const QString storeUrl = m_storeUrlEdit->text().trimmed();
    if (!storeUrl.isEmpty() && !isSharedStoreAddress(storeUrl)) {
        MessageBox::critical(this, QStringLiteral("共享库地址应以 postgresql:// 开头，例如 "
                                                  "postgresql://quorvant@192.168.1.10/quorvant"));
        return;
    }
    // app.ini is no place for a password: PostgreSQL reads it from its own files.
    if (addressHasPassword(storeUrl)) {
        MessageBox::critical(this, QStringLiteral("共享库地址里不要写密码：请把密码写在 ~/.pgpass 或 "
                                                  "PGPASSWORD 中，地址只写用户、主机和数据库。"));
        return;
    }
    QSettings ini(settingsFile(), QSettings::IniFormat);
    // A key the user spelled in another case is written where it stands.
    const auto set = [&ini](const QString &key, const QVariant &value) {
        ini.setValue(iniKeyAsSpelled(ini, key), value);
    };
    set(QStringLiteral("B/qqKey"), m_keyEdit->text().trimmed());
    set(QStringLiteral("services/amapKey"), m_amapKeyEdit->text().trimmed());
    set(QStringLiteral("services/amapSecurityCode"), m_amapSecurityCodeEdit->text().trimmed());
    set(QStringLiteral("services/tiandituKeys"), m_tiandituKeyEdit->text().trimmed());
    set(QStringLiteral("export/coordinates"), m_coordinatesBox->currentData().toString());
    set(QStringLiteral("export/csvFor"), csvFormName(csvForm()));
    set(QStringLiteral("store/url"), storeUrl);
    set(QStringLiteral("services/keyRate"), m_keyRateSpin->value());
    if (m_radioButton3->isChecked())
        set(QStringLiteral("A/quchongType"), 1);
    else if (m_radioButton4->isChecked())
        set(QStringLiteral("A/quchongType"), 2);
    ini.sync();
    if (ini.status() != QSettings::NoError) {
        MessageBox::critical(
            this, QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(settingsFile())));
        return;
    }
    hide();
}

void TForm5::Label7Click() {
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(keyGuideUrl)));
}
