#include "ui/ListingFilterBar.h"

#include "sources/SourceProfile.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTimer>

namespace {

constexpr int typingPauseMs = 400;

QComboBox *typedChoice(QWidget *parent, const char *name, const QString &placeholder, int width) {
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->lineEdit()->setPlaceholderText(placeholder);
    box->lineEdit()->setClearButtonEnabled(true);
    box->setFixedWidth(width);
    box->setMaxVisibleItems(20);
    return box;
}

QLabel *caption(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: white;"));
    return label;
}

void setItemsKeepingText(QComboBox *box, const QStringList &items) {
    const QString typed = box->currentText();
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(typed);
}

} // namespace

ListingFilterBar::ListingFilterBar(QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("listingFilterBar"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    m_views = new QTabBar(this);
    m_views->setObjectName(QStringLiteral("viewTabs"));
    m_views->addTab(QStringLiteral("表格"));
    m_views->addTab(QStringLiteral("地图"));
    m_views->setDrawBase(false);
    m_views->setExpanding(false);
    layout->addWidget(m_views);
    layout->addSpacing(12);

    layout->addWidget(caption(QStringLiteral("城市"), this));
    m_city = typedChoice(this, "filterCity", QStringLiteral("全部城市"), 110);
    layout->addWidget(m_city);
    layout->addWidget(caption(QStringLiteral("关键词"), this));
    m_keyword = typedChoice(this, "filterKeyword", QStringLiteral("全部关键词"), 110);
    layout->addWidget(m_keyword);
    layout->addWidget(caption(QStringLiteral("数据源"), this));
    m_source = new QComboBox(this);
    m_source->setObjectName(QStringLiteral("filterSource"));
    m_source->addItem(QStringLiteral("全部数据源"), QString());
    for (SourceId id : allSources) {
        const SourceProfile &source = sourceProfile(id);
        m_source->addItem(source.label() + QLatin1Char(' ') + source.serviceName(), source.label());
    }
    layout->addWidget(m_source);
    layout->addStretch(1);
    setToolTip(QStringLiteral("表格和地图显示同样筛选后的数据；城市和关键词填写其中一部分即可"));

    m_typing = new QTimer(this);
    m_typing->setSingleShot(true);
    m_typing->setInterval(typingPauseMs);
    connect(m_typing, &QTimer::timeout, this, &ListingFilterBar::announce);
    for (QComboBox *box : {m_city, m_keyword}) {
        connect(box, &QComboBox::editTextChanged, m_typing, qOverload<>(&QTimer::start));
        // A choice from the list counts at once.
        connect(box, &QComboBox::activated, this, &ListingFilterBar::announce);
    }
    connect(m_source, &QComboBox::currentIndexChanged, this, &ListingFilterBar::announce);
    connect(m_views, &QTabBar::currentChanged, this, [this](int index) { Q_EMIT viewChanged(View(index)); });
}

ListingFilter ListingFilterBar::filter() const {
    return {m_city->currentText().trimmed(), m_keyword->currentText().trimmed(),
            m_source->currentData().toString()};
}

ListingFilterBar::View ListingFilterBar::view() const {
    return View(m_views->currentIndex());
}

void ListingFilterBar::setView(View view) {
    m_views->setCurrentIndex(view);
}

void ListingFilterBar::setChoices(const QStringList &cities, const QStringList &keywords) {
    setItemsKeepingText(m_city, cities);
    setItemsKeepingText(m_keyword, keywords);
}

void ListingFilterBar::announce() {
    m_typing->stop();
    const ListingFilter now = filter();
    if (now == m_announced)
        return;
    m_announced = now;
    Q_EMIT filterChanged(now);
}
