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

} // namespace csv

namespace {

// The cells of a row as a spreadsheet should read them: the numbers the
// export made itself as they are, phones and collected texts guarded.
QStringList guarded(QStringList cells) {
    for (qsizetype column = 0; column < cells.size(); ++column) {
        const bool madeNumber = column == exportcolumns::Number || column == exportcolumns::Longitude ||
                                column == exportcolumns::Latitude;
        if (column == exportcolumns::Mobile || column == exportcolumns::Landline)
            cells[column] = csv::phoneCell(cells[column]);
        else if (!madeNumber)
            cells[column] = csv::textCell(cells[column]);
    }
    return cells;
}

} // namespace

CsvListingWriter::CsvListingWriter(const QString &path, std::optional<CoordinateOutput> coordinates)
    : m_file(path)
    , m_coordinates(coordinates) {
    m_file.append(QByteArray("\xEF\xBB\xBF"));
    m_file.append(csv::line(exportcolumns::headers(m_coordinates)).toUtf8());
}

bool CsvListingWriter::write(qint64 number, const StoredListing &listing) {
    m_file.append(csv::line(guarded(exportcolumns::cells(number, listing, m_coordinates))).toUtf8());
    return true;
}

void CsvListingWriter::finish() {
    m_file.finish();
}
