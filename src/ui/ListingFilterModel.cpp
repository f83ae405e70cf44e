#include "ui/ListingFilterModel.h"

namespace {
// The grid's columns the filter reads: 城市, 关键字 and 数据源.
constexpr int cityColumn = 6;
constexpr int keywordColumn = 7;
constexpr int sourceColumn = 8;
} // namespace

void ListingFilterModel::setFilter(const ListingFilter &filter) {
    if (filter == m_filter)
        return;
    // Qt 6.4 has no begin/endFilterChange yet.
    m_filter = filter;
    invalidateFilter();
}

bool ListingFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const {
    if (m_filter.isEmpty())
        return true;
    const QAbstractItemModel *grid = sourceModel();
    const auto text = [&](int column) {
        return grid->index(sourceRow, column, sourceParent).data().toString();
    };
    return m_filter.matches(text(cityColumn), text(keywordColumn), text(sourceColumn));
}
