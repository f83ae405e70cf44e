#include "ui/TForm5.h"

#include "ui/MessageBox.h"
#include "util/FileHelpers.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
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

// Qt reads an unquoted comma in an INI value as a list separator; the key is
// plain text, commas and all.
static QString iniText(const QSettings &ini, const QString &key) {
    const QVariant value = ini.value(key);
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

QString shippedDefaultKey() {
    const QSettings defaults(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("defaults.ini")),
        QSettings::IniFormat);
    return defaults.value(QStringLiteral("B/qqKey")).toString().trimmed();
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
    group1Layout->addWidget(
        makeLabel(QStringLiteral("Label10"), QStringLiteral("目前每个key每天可以使用5万次请求"), group1));
    group1Layout->addWidget(guide);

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

    auto *saveBtn = new QPushButton(QStringLiteral("保存"), this);
    saveBtn->setObjectName(QStringLiteral("saveBtn"));
    QFont saveFont = saveBtn->font();
    saveFont.setPixelSize(16);
    saveBtn->setFont(saveFont);
    saveBtn->setMinimumSize(100, 34);
    saveBtn->setAutoDefault(false);
    connect(saveBtn, &QPushButton::clicked, this, [this] { saveBtnClick(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group1);
    layout->addWidget(group2);
    layout->addWidget(saveBtn, 0, Qt::AlignHCenter);
}

QString TForm5::settingsFile() const {
    return QDir(m_settingsFolder).filePath(QStringLiteral("app.ini"));
}

void TForm5::FormCreate() {
    m_settingsFolder = QDir::current().filePath(QStringLiteral("app"));
    createDirIfMissing(m_settingsFolder);
    const QSettings ini(settingsFile(), QSettings::IniFormat);
    bool numeric = false;
    int rule = ini.value(QStringLiteral("A/quchongType"), 1).toInt(&numeric);
    if (!numeric)
        rule = 1;
    (rule == 1 ? m_radioButton3 : m_radioButton4)->setChecked(true);
    if (m_keyEdit->text().isEmpty())
        m_keyEdit->setText(iniText(ini, QStringLiteral("B/qqKey")));
}

void TForm5::saveBtnClick() {
    QSettings ini(settingsFile(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("B/qqKey"), m_keyEdit->text().trimmed());
    if (m_radioButton3->isChecked())
        ini.setValue(QStringLiteral("A/quchongType"), 1);
    else if (m_radioButton4->isChecked())
        ini.setValue(QStringLiteral("A/quchongType"), 2);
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
