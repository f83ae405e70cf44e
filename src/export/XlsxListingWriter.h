#pragma once

#include "export/ExportColumns.h"
#include "export/ListingSink.h"

#include <QString>
#include <QVector>
#include <optional>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// An Excel workbook with one sheet "采集结果": a bold header row that stays in view,
// an autofilter over all rows and phone numbers stored as text. Rows go to disk as
// they are written (libxlsxwriter's constant-memory mode), so rowCount, the number
// of listings that will be written, is needed up front for the autofilter.
class XlsxListingWriter : public ListingSink {
public:
    XlsxListingWriter(const QString &path, qint64 rowCount,
                      std::optional<CoordinateOutput> coordinates = std::nullopt);
    ~XlsxListingWriter() override;
    XlsxListingWriter(const XlsxListingWriter &) = delete;
    XlsxListingWriter &operator=(const XlsxListingWriter &) = delete;

    bool write(qint64 number, const StoredListing &listing) override;
    void finish() override;

    static QString sheetName() { return QStringLiteral("采集结果"); }

private:
    void setUpSheet(qint64 rowCount);
    void writeText(qint64 row, int column, const QString &text, lxw_format *format);

    void fitColumns();

    QString m_path;
    std::optional<CoordinateOutput> m_coordinates;
    int m_columnCount = 0;
    // The widest text of each column so far, in character widths.
    QVector<double> m_widths;
    lxw_workbook *m_workbook = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    lxw_format *m_header = nullptr;
    lxw_format *m_text = nullptr;
};
