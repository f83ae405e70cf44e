#pragma once

#include "export/MapSelection.h"

#include <QWidget>

class QComboBox;
class QTabBar;
class QTimer;

// Above the listings: which view shows them (表格 / 地图) and the filter both
// views share, by city, keyword and source. Typing waits a moment before the
// filter changes, so that a long store is not read again at every key.
class ListingFilterBar : public QWidget {
    Q_OBJECT
public:
    enum View { TableView = 0, MapView = 1 };

    explicit ListingFilterBar(QWidget *parent = nullptr);

    ListingFilter filter() const;
    View view() const;
    void setView(View view);
    // The cities and keywords the store holds, offered in the lists; what is
    // typed stays.
    void setChoices(const QStringList &cities, const QStringList &keywords);

Q_SIGNALS:
    void filterChanged(const ListingFilter &filter);
    void viewChanged(ListingFilterBar::View view);

private:
    void announce();

    QTabBar *m_views = nullptr;
    QComboBox *m_city = nullptr;
    QComboBox *m_keyword = nullptr;
    QComboBox *m_source = nullptr;
    QTimer *m_typing = nullptr;
    ListingFilter m_announced;
};
