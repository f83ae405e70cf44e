#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>
#include <array>

// The result grid's data: eleven text columns under a header row. Row numbers in
// this class count like the grid's: row 0 is the header, listing rows start at 1,
// and gridRowCount() includes the header. The grid starts with one empty row.
class ListingTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int columnCountValue = 11;
    // "关键字": shown without the blanks around it; cell() gives it as kept.
    static constexpr int keywordColumn = 7;
    using Row = std::array<QString, columnCountValue>;

    explicit ListingTableModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    int gridRowCount() const { return int(m_rows.size()) + 1; }
    void appendRow();
    void setRow(int gridRow, const Row &cells);
    QString cell(int gridRow, int column) const;
    // Puts rows in place of every listing row, at once (the stored listings at start-up).
    void replaceRows(const QVector<Row> &rows);
    // Empties every listing row and leaves the header and one empty row.
    void resetToEmpty();

    static const QStringList &headers();

private:
    QVector<Row> m_rows;
};
