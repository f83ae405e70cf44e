#include "export/ExportFile.h"

#include "export/ExportFailure.h"

namespace {
constexpr qsizetype chunkBytes = 64 * 1024;
} // namespace

ExportFile::ExportFile(const QString &path)
    : m_file(path) {
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw ExportFailure(QStringLiteral("无法写入文件：%1").arg(m_file.errorString()));
    m_pending.reserve(chunkBytes);
}

void ExportFile::append(const QByteArray &bytes) {
    m_pending += bytes;
    if (m_pending.size() >= chunkBytes)
        writeOut();
}

void ExportFile::finish() {
    writeOut();
    m_file.close();
}

void ExportFile::writeOut() {
    qsizetype done = 0;
    while (done < m_pending.size()) {
        // A short write is followed by another, which fails with the reason.
        const qint64 written = m_file.write(m_pending.constData() + done, m_pending.size() - done);
        if (written <= 0)
            throw ExportFailure(QStringLiteral("写入文件失败：%1").arg(m_file.errorString()));
        done += written;
    }
    m_pending.clear();
}
