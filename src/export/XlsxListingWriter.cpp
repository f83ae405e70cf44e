#include "export/XlsxListingWriter.h"

#include "export/ExportColumns.h"
#include "export/ExportFailure.h"
#include "export/SpreadsheetText.h"
#include "store/ListingStore.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <algorithm>
#include <xlsxwriter.h>

namespace {

// Column widths in characters of the default font: at least enough for the
// header, at most wide enough that one long address does not push the rest
// off the screen (its text is still all there).
constexpr double minimumWidth = 8;
constexpr double maximumWidth = 60;

// How wide a text shows: a Chinese (wide) character takes about two narrow ones.
double displayWidth(const QString &text) {
    double width = 0;
    for (const QChar c : text)
        width += (c.unicode() >= 0x1100 && !c.isLowSurrogate()) ? 2.0 : (c.isLowSurrogate() ? 0.0 : 1.0);
    return width;
}

// Below this much free space a failed workbook is put down to a full disk.
constexpr qint64 lowSpaceBytes = 1024 * 1024;

// Excel refuses longer cell texts.
constexpr qsizetype maxCellLength = 32767;

[[noreturn]] void fail(lxw_error error) {
    throw ExportFailure(
        QStringLiteral("写入 Excel 文件失败：%1").arg(QString::fromUtf8(lxw_strerror(error))));
}

void check(lxw_error error) {
    if (error != LXW_NO_ERROR)
        fail(error);
}

// The workbook's XML reads "_xHHHH_" in a cell text as the character HHHH: a
// literal one is written with its "_" escaped as "_x005F_", so that a reader
// shows it as collected. A NUL cannot stand in the XML (and would end the C
// string the writer takes), so it goes in that same escaped form. The writer
// itself escapes the other control characters.
QString escapedCellText(const QString &text) {
    // Every "_" that starts such a form, also one inside another ("_x0041_x0042_").
    static const QRegularExpression escapeLike(QStringLiteral("_(?=x[0-9A-Fa-f]{4}_)"));
    QString escaped = text;
    escaped.replace(escapeLike, QStringLiteral("_x005F_"));
    escaped.replace(QChar(u'\0'), QStringLiteral("_x0000_"));
    return escaped;
}

QByteArray cellText(const QString &text) {
    qsizetype length = std::min(text.size(), maxCellLength);
    if (length < text.size() && text[length - 1].isHighSurrogate())
        --length;
    return escapedCellText(text.first(length)).toUtf8();
}

bool isPhoneColumn(int column) {
    return column == exportcolumns::Mobile || column == exportcolumns::Landline;
}

} // namespace

XlsxListingWriter::XlsxListingWriter(const QString &path, qint64 rowCount,
                                     std::optional<CoordinateOutput> coordinates)
    : m_path(path)
    , m_coordinates(coordinates)
    , m_columnCount(int(exportcolumns::headers(coordinates).size()))
    , m_widths(m_columnCount, 0.0) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    m_workbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!m_workbook)
        throw ExportFailure(QStringLiteral("无法创建 Excel 工作簿"));
    m_sheet = workbook_add_worksheet(m_workbook, sheetName().toUtf8().constData());
    if (!m_sheet)
        throw ExportFailure(QStringLiteral("无法创建 Excel 工作表"));
    setUpSheet(rowCount);
}

XlsxListingWriter::~XlsxListingWriter() {
    // A workbook that was never closed is dropped without writing anything.
    if (m_workbook)
        lxw_workbook_free(m_workbook);
}

void XlsxListingWriter::setUpSheet(qint64 rowCount) {
    if (rowCount + 1 > LXW_ROW_MAX)
        throw ExportFailure(QStringLiteral("数据超过 Excel 的行数上限（%1 行）").arg(LXW_ROW_MAX - 1));
    m_header = workbook_add_format(m_workbook);
    format_set_bold(m_header);
    // The text format keeps phone numbers as typed when the user edits a cell,
    // and a text that looks like a formula a text when it is edited: a string
    // cell is never computed, but an edited one is read again as typed.
    m_text = workbook_add_format(m_workbook);
    format_set_num_format(m_text, "@");

    worksheet_freeze_panes(m_sheet, 1, 0);
    check(worksheet_autofilter(m_sheet, 0, 0, lxw_row_t(rowCount), lxw_col_t(m_columnCount - 1)));

    const QStringList headers = exportcolumns::headers(m_coordinates);
    for (int column = 0; column < m_columnCount; ++column)
        writeText(0, column, headers[column], m_header);
}

bool XlsxListingWriter::write(qint64 number, const StoredListing &listing) {
    const QStringList cells = exportcolumns::cells(number, listing, m_coordinates);
    check(worksheet_write_number(m_sheet, lxw_row_t(number), exportcolumns::Number, double(number), nullptr));
    m_widths[exportcolumns::Number] =
        std::max(m_widths[exportcolumns::Number], double(QString::number(number).size()));
    for (int column = exportcolumns::Number + 1; column < m_columnCount; ++column)
        writeText(number, column, cells[column],
                  isPhoneColumn(column) || spreadsheet::startsFormula(cells[column]) ? m_text : nullptr);
    return true;
}

void XlsxListingWriter::fitColumns() {
    for (int column = 0; column < m_columnCount; ++column) {
        // One character more for the filter button and the cell padding.
        const double width = std::clamp(m_widths[column] + 1, minimumWidth, maximumWidth);
        check(worksheet_set_column(m_sheet, lxw_col_t(column), lxw_col_t(column), width,
                                   isPhoneColumn(column) ? m_text : nullptr));
    }
}

void XlsxListingWriter::finish() {
    fitColumns();
    lxw_workbook *workbook = m_workbook;
    m_workbook = nullptr; // workbook_close frees it, whatever the outcome
    const lxw_error error = workbook_close(workbook);
    if (error == LXW_NO_ERROR)
        return;
    // The writer's zip layer names no reason for a failed write; a full disk is
    // the usual one, and worth saying as such.
    const QStorageInfo storage(QFileInfo(m_path).absolutePath());
    if (storage.isValid() && storage.bytesAvailable() < lowSpaceBytes)
        throw ExportFailure(QStringLiteral("写入 Excel 文件失败：磁盘空间不足"));
    fail(error);
}

void XlsxListingWriter::writeText(qint64 row, int column, const QString &text, lxw_format *format) {
    if (text.isEmpty())
        return; // an empty cell, not an empty string
    m_widths[column] = std::max(m_widths[column], displayWidth(text));
    check(worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), cellText(text).constData(),
                                 format));
}
