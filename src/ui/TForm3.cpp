#include "ui/TForm3.h"

#include "places/CityGroups.h"
#include "places/DivisionList.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

void showErrorBox(QWidget *parent, const QString &message) {
    QMessageBox::critical(parent, QApplication::applicationDisplayName(), message);
}

QLabel *makeNoteLabel(const QString &text, const QString &objectName, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(palette);
    return label;
}

QPushButton *makeButton(const QString &text, const QString &objectName, QWidget *parent) {
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    return button;
}

QTreeWidgetItem *makeCheckableItem(const QString &text) {
    auto *item = new QTreeWidgetItem(QStringList{text});
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    return item;
}

} // namespace

TForm3::ErrorReporter TForm3::reportError = showErrorBox;

TForm3::TForm3(QWidget *parent, const QString &divisionFile)
    : QDialog(parent)
    , divisionFile(divisionFile) {
    setObjectName(QStringLiteral("TForm3"));
    setWindowTitle(QStringLiteral("请选择采集的城市"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    buildLayout();
    setFixedSize(328, 530);
}

void TForm3::buildLayout() {
    Label1 = makeNoteLabel(QStringLiteral("注意：选中的城市无需添加到城市输入框，"), QStringLiteral("Label1"),
                           this);
    Label2 = makeNoteLabel(QStringLiteral("软件会自动从这里拿你选中的城市进行采集"), QStringLiteral("Label2"),
                           this);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setColumnCount(1);
    TreeView1->setHeaderHidden(true);
    TreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    TreeView1->setAllColumnsShowFocus(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->viewport()->installEventFilter(this);
    connect(TreeView1, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *node) { TreeView1Click(node); });
    // Every tick, by click, key or spreading, reaches the main window's count.
    connect(TreeView1, &QTreeWidget::itemChanged, this,
            [this] { Q_EMIT selectionChanged(selectedCityCount()); });

    ConfirmBtn = makeButton(QStringLiteral("确定"), QStringLiteral("ConfirmBtn"), this);
    ClearBtn = makeButton(QStringLiteral("清空"), QStringLiteral("ClearBtn"), this);
    connect(ConfirmBtn, &QPushButton::clicked, this, &TForm3::ConfirmBtnClick);
    connect(ClearBtn, &QPushButton::clicked, this, &TForm3::ClearBtnClick);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(ConfirmBtn);
    buttons->addWidget(ClearBtn);
    buttons->addStretch();

    auto *body = new QHBoxLayout;
    body->addWidget(TreeView1, 1);
    body->addLayout(buttons);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addLayout(body, 1);
}

void TForm3::showEvent(QShowEvent *event) {
    if (!centredOnce) {
        centredOnce = true;
        if (QScreen *target = screen())
            move(target->availableGeometry().center() - rect().center());
    }
    initCityTreeview();
    QDialog::showEvent(event);
}

void TForm3::initCityTreeview() {
    if (TreeView1->topLevelItemCount() > 0)
        return;

    QList<CityGroup> groups{municipalityGroup()};
    const QString path = divisionFile.isEmpty() ? divisionFilePath() : divisionFile;
    QString error;
    const std::optional<QStringList> lines = loadDivisionLines(path, &error);
    if (lines)
        addProvinceGroups(groups, *lines);

    // The municipalities go in even when the list cannot be read; the tree is then
    // no longer empty and later shows do not try again.
    for (const CityGroup &group : groups)
        addGroupNode(group.name, group.cities);
    if (!lines)
        reportError(this, error);
}

void TForm3::addGroupNode(const QString &name, const QStringList &cities) {
    QTreeWidgetItem *groupNode = makeCheckableItem(name);
    for (const QString &city : cities)
        groupNode->addChild(makeCheckableItem(city));
    TreeView1->addTopLevelItem(groupNode);
}

bool TForm3::IsChecked(const QTreeWidgetItem *node) {
    return node->checkState(0) == Qt::Checked;
}

void TForm3::SetChecked(QTreeWidgetItem *node, bool checked) {
    node->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

void TForm3::tvToggleCheckbox(QTreeWidgetItem *node, bool isClick) {
    QTreeWidgetItem *parentNode = node->parent();
    if (IsChecked(node)) {
        for (int i = 0; i < node->childCount(); ++i) {
            SetChecked(node->child(i), true);
            tvToggleCheckbox(node->child(i), true);
        }
        if (!parentNode || IsChecked(parentNode))
            return;
        bool allSiblingsChecked = true;
        for (int i = 0; i < parentNode->childCount(); ++i)
            allSiblingsChecked = allSiblingsChecked && IsChecked(parentNode->child(i));
        SetChecked(parentNode, allSiblingsChecked);
        tvToggleCheckbox(parentNode, false);
        return;
    }

    if (parentNode && IsChecked(parentNode)) {
        SetChecked(parentNode, false);
        tvToggleCheckbox(parentNode, false);
    }
    // Only a click on the node itself clears its children: a province that loses its
    // tick because one city was unticked keeps its other cities.
    if (isClick) {
        for (int i = 0; i < node->childCount(); ++i) {
            SetChecked(node->child(i), false);
            tvToggleCheckbox(node->child(i), true);
        }
    }
}

QStringList TForm3::getSelectedCity(bool withProvince) const {
    QStringList cities;
    for (int g = 0; g < TreeView1->topLevelItemCount(); ++g) {
        const QTreeWidgetItem *groupNode = TreeView1->topLevelItem(g);
        for (int c = 0; c < groupNode->childCount(); ++c) {
            const QTreeWidgetItem *cityNode = groupNode->child(c);
            if (IsChecked(cityNode))
                cities.append(selectedCityText(groupNode->text(0), cityNode->text(0), withProvince));
        }
    }
    return cities;
}

int TForm3::selectedCityCount() const {
    int count = 0;
    for (int g = 0; g < TreeView1->topLevelItemCount(); ++g) {
        const QTreeWidgetItem *groupNode = TreeView1->topLevelItem(g);
        for (int c = 0; c < groupNode->childCount(); ++c)
            count += IsChecked(groupNode->child(c)) ? 1 : 0;
    }
    return count;
}

void TForm3::ConfirmBtnClick() {
    hide();
}

void TForm3::ClearBtnClick() {
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        SetChecked(*it, false);
}

bool TForm3::eventFilter(QObject *watched, QEvent *event) {
    if (watched == TreeView1->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        releasedNode = TreeView1->itemAt(mouse->position().toPoint());
        releasedNodeWasChecked = releasedNode && IsChecked(releasedNode);
    }
    return QDialog::eventFilter(watched, event);
}

// The tree has already toggled the check box when it reports the click, so a tick
// that differs from the one seen just before the release means the click landed on
// the check box. Clicks on the label, and keys, change no other node.
void TForm3::TreeView1Click(QTreeWidgetItem *node) {
    if (node && node == releasedNode && IsChecked(node) != releasedNodeWasChecked)
        tvToggleCheckbox(node, true);
    releasedNode = nullptr;
}
