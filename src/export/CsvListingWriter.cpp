#include "export/CsvListingWriter.h"

#include "export/ExportColumns.h"
#include "export/ExportFailure.h"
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

CsvListingWriter::CsvListingWriter(const QString &path)
    : m_file(path) {
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ExportFailure(QStringLiteral("无法写入文件：%1").arg(m_file.errorString()));
    const QByteArray byteOrderMark("\xEF\xBB\xBF");
    if (m_file.write(byteOrderMark) != byteOrderMark.size())
        throw ExportFailure(QStringLiteral("写入文件失败：%1").arg(m_file.errorString()));
    writeText(csv::line(exportcolumns::headers()));
}

void CsvListingWriter::write(qint64 number, const StoredListing &listing) {
    writeText(csv::line(exportcolumns::cells(number, listing)));
}

void CsvListingWriter::finish() {
    if (!m_file.flush())
        throw ExportFailure(QStringLiteral("写入文件失败：%1").arg(m_file.errorString()));
    m_file.close();
}

void CsvListingWriter::writeText(const QString &text) {
    const QByteArray bytes = text.toUtf8();
    if (m_file.write(bytes) != bytes.size())
        throw ExportFailure(QStringLiteral("写入文件失败：%1").arg(m_file.errorString()));
}
