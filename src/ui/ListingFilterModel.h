#pragma once

#include "export/MapSelection.h"

#include <QSortFilterProxyModel>

// The grid's rows that the filter bar lets through (its city, keyword and
// source columns), in their order; with no filter every row, the empty row of
// a listing being filled in included.
class ListingFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setFilter(const ListingFilter &filter);
    const ListingFilter &filter() const { return m_filter; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    ListingFilter m_filter;
};
