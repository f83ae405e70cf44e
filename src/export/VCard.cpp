#include "export/VCard.h"

#include "export/VCardWriter.h"

#include <QBuffer>
#include <QFile>

namespace {

[[noreturn]] void fail(const QString &what, const QIODevice &device) {
    throw TvCardError(QStringLiteral("%1: %2").arg(what, device.errorString()).toStdString());
}

void writeAll(QIODevice &device, const QByteArray &bytes) {
    if (device.write(bytes) != bytes.size())
        fail(QStringLiteral("vCard write failed"), device);
}

void empty(QIODevice &device) {
    if (auto *file = qobject_cast<QFileDevice *>(&device)) {
        if (!file->resize(0))
            fail(QStringLiteral("vCard stream could not be emptied"), device);
    } else if (auto *buffer = qobject_cast<QBuffer *>(&device)) {
        buffer->buffer().clear();
    }
    if (!device.isSequential())
        device.seek(0);
}

} // namespace

QString TvCard::ContactToString(const TvContact &contact) const {
    return vcardContactText(contact, ProdID);
}

void TvCard::SaveToFile(const QString &fileName) const {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("Cannot create file \"%1\"").arg(fileName), file);
    SaveToStream(file);
    if (!file.flush())
        fail(QStringLiteral("vCard write failed"), file);
}

void TvCard::SaveToFile(const QString &fileName, const TvContact &contact) const {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    writeAll(file, (ContactToString(contact) + QLatin1String("\r\n")).toLocal8Bit());
    if (!file.flush())
        fail(QStringLiteral("vCard write failed"), file);
}

void TvCard::SaveToStream(QIODevice &stream) const {
    if (!stream.isWritable())
        throw TvCardError("vCard stream is not open for writing");
    empty(stream);
    for (const TvContact &contact : vContacts)
        writeAll(stream, (ContactToString(contact) + QLatin1String("\r\n")).toUtf8());
}

QString TvCard::SaveToString() const {
    QString text;
    for (const TvContact &contact : vContacts)
        text += ContactToString(contact) + QLatin1String("\r\n");
    return text;
}
