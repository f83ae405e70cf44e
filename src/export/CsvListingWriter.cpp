#include "export/CsvListingWriter.h"

#include "export/ExportColumns.h"
#include "export/SpreadsheetText.h"
#include "store/ListingStore.h"

namespace csv {

QString field(const QString &value) {
    const bool needsQuotes = value.contains(QLatin1Char(',')) || value.contains(QLatin1Char('"')) ||
                             value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n'));
    if (!needsQuotes)
        return value;
    return QLatin1Char('"') + QString(value).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

QString line(const QStringList &fields) {
    QString text;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        text += field(fields[i]);
    }
    return text + QLatin1String("\r\n");
}

QString textCell(const QString &value) {
    return spreadsheet::startsFormula(value) ? QLatin1Char('\'') + value : value;
}

QString phoneCell(const QString &value) {
    return spreadsheet::isPhoneDigits(value) ? QLatin1Char('\t') + value : textCell(value);
}

QString importCell(const QString &value) {
    return spreadsheet::isPhoneDigits(value) ? value : textCell(value);
}

} // namespace csv

CsvListingWriter::CsvListingWriter(const QString &path, std::optional<CoordinateOutput> coordinates,
                                   CsvForm form)
    : m_file(path)
    , m_coordinates(coordinates)
    , m_form(form) {
    if (m_form == CsvForm::Spreadsheet)
        m_file.append(QByteArray("\xEF\xBB\xBF"));
    m_file.append(csv::line(exportcolumns::headers(m_coordinates)).toUtf8());
}

// The cells of a row as the form's reader should get them; the numbers the
// export made itself go out as they are.
QStringList CsvListingWriter::written(QStringList cells) const {
    for (qsizetype column = 0; column < cells.size(); ++column) {
        const bool madeNumber = column == exportcolumns::Number || column == exportcolumns::Longitude ||
                                column == exportcolumns::Latitude;
        if (madeNumber)
            continue;
        if (m_form == CsvForm::Import)
            cells[column] = csv::importCell(cells[column]);
        else if (column == exportcolumns::Mobile || column == exportcolumns::Landline)
            cells[column] = csv::phoneCell(cells[column]);
        else
            cells[column] = csv::textCell(cells[column]);
    }
    return cells;
}

bool CsvListingWriter::write(qint64 number, const StoredListing &listing) {
    m_file.append(csv::line(written(exportcolumns::cells(number, listing, m_coordinates))).toUtf8());
    return true;
}

void CsvListingWriter::finish() {
    m_file.finish();
}
