#include "export/VcfListingWriter.h"

#include "export/ExportFailure.h"
#include "export/ListingContact.h"

VcfListingWriter::VcfListingWriter(const QString &path)
    : m_file(path) {
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ExportFailure(QStringLiteral("无法写入文件：%1").arg(m_file.errorString()));
}

void VcfListingWriter::write(qint64, const StoredListing &listing) {
    const QByteArray bytes =
        (m_card.ContactToString(listingContact(listing)) + QLatin1String("\r\n")).toUtf8();
    if (m_file.write(bytes) != bytes.size())
        throw ExportFailure(QStringLiteral("写入文件失败：%1").arg(m_file.errorString()));
}

void VcfListingWriter::finish() {
    if (!m_file.flush())
        throw ExportFailure(QStringLiteral("写入文件失败：%1").arg(m_file.errorString()));
    m_file.close();
}
