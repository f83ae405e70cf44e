#include "ZipArchive.h"

#include <QFile>
#include <QtEndian>
#include <zlib.h>

namespace {

constexpr quint32 endOfDirectorySignature = 0x06054b50;
constexpr quint32 directoryEntrySignature = 0x02014b50;
constexpr quint32 localHeaderSignature = 0x04034b50;
constexpr int endOfDirectorySize = 22;

quint16 u16(const QByteArray &data, qsizetype at) {
    return qFromLittleEndian<quint16>(data.constData() + at);
}
quint32 u32(const QByteArray &data, qsizetype at) {
    return qFromLittleEndian<quint32>(data.constData() + at);
}

bool inflateRaw(const QByteArray &packed, qsizetype size, QByteArray &out) {
    out.resize(size);
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    stream.avail_in = uInt(packed.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int rc = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    return rc == Z_STREAM_END && stream.total_out == uLong(size);
}

} // namespace

QMap<QString, QByteArray> readZipEntries(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    qsizetype end = data.size() - endOfDirectorySize;
    while (end >= 0 && u32(data, end) != endOfDirectorySignature)
        --end;
    if (end < 0)
        return {};

    QMap<QString, QByteArray> entries;
    const int count = u16(data, end + 10);
    qsizetype at = u32(data, end + 16);
    for (int i = 0; i < count; ++i) {
        if (at + 46 > data.size() || u32(data, at) != directoryEntrySignature)
            return {};
        const quint16 method = u16(data, at + 10);
        const quint32 packedSize = u32(data, at + 20);
        const quint32 size = u32(data, at + 24);
        const quint16 nameLength = u16(data, at + 28);
        const quint16 extraLength = u16(data, at + 30);
        const quint16 commentLength = u16(data, at + 32);
        const quint32 localOffset = u32(data, at + 42);
        const QString name = QString::fromUtf8(data.mid(at + 46, nameLength));
        at += 46 + nameLength + extraLength + commentLength;

        if (localOffset + 30 > quint32(data.size()) || u32(data, localOffset) != localHeaderSignature)
            return {};
        const qsizetype start = localOffset + 30 + u16(data, localOffset + 26) + u16(data, localOffset + 28);
        const QByteArray packed = data.mid(start, packedSize);
        QByteArray content;
        if (method == 0)
            content = packed;
        else if (method != Z_DEFLATED || !inflateRaw(packed, size, content))
            return {};
        entries.insert(name, content);
    }
    return entries;
}
