#include "export/CsvListingWriter.h"

#include "export/ExportColumns.h"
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

} // namespace csv

CsvListingWriter::CsvListingWriter(const QString &path, std::optional<CoordinateOutput> coordinates)
    : m_file(path)
    , m_coordinates(coordinates) {
    m_file.append(QByteArray("\xEF\xBB\xBF"));
    m_file.append(csv::line(exportcolumns::headers(m_coordinates)).toUtf8());
}

void CsvListingWriter::write(qint64 number, const StoredListing &listing) {
    m_file.append(csv::line(exportcolumns::cells(number, listing, m_coordinates)).toUtf8());
}

void CsvListingWriter::finish() {
    m_file.finish();
}
