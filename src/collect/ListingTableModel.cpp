#include "collect/ListingTableModel.h"

ListingTableModel::ListingTableModel(QObject *parent)
    : QAbstractTableModel(parent)
    , m_rows(1) {}

const QStringList &ListingTableModel::headers() {
    static const QStringList names = {QString(),
                                      QStringLiteral("编号"),
                                      QStringLiteral("标题名称"),
                                      QStringLiteral("手机"),
                                      QStringLiteral("座机"),
                                      QStringLiteral("地址"),
                                      QStringLiteral("城市"),
                                      QStringLiteral("关键字"),
                                      QStringLiteral("数据源"),
                                      QString(),
                                      QString()};
    return names;
}

int ListingTableModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ListingTableModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : columnCountValue;
}

QVariant ListingTableModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    // Sources hand keywords with blanks around them ("餐饮 "): kept so, shown without.
    if (index.column() == keywordColumn)
        return m_rows[index.row()][index.column()].trimmed();
    return m_rows[index.row()][index.column()];
}

QVariant ListingTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= columnCountValue)
        return {};
    return headers()[section];
}

void ListingTableModel::appendRow() {
    const int row = int(m_rows.size());
    beginInsertRows({}, row, row);
    m_rows.append(Row{});
    endInsertRows();
}

void ListingTableModel::setRow(int gridRow, const Row &cells) {
    const int row = gridRow - 1;
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row] = cells;
    Q_EMIT dataChanged(index(row, 0), index(row, columnCountValue - 1));
}

QString ListingTableModel::cell(int gridRow, int column) const {
    const int row = gridRow - 1;
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= columnCountValue)
        return {};
    return m_rows[row][column];
}

void ListingTableModel::resetToEmpty() {
    beginResetModel();
    m_rows = QVector<Row>(1);
    endResetModel();
}

void ListingTableModel::replaceRows(const QVector<Row> &rows) {
    beginResetModel();
    m_rows = rows.isEmpty() ? QVector<Row>(1) : rows;
    endResetModel();
}
