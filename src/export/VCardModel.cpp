#include "export/VCardModel.h"

namespace {

bool startsWith(const QByteArray &bytes, const char *signature, qsizetype length) {
    return bytes.size() >= length && bytes.first(length) == QByteArray::fromRawData(signature, length);
}

} // namespace

void TvContact::setPhoto(const QByteArray &imageFile) {
    m_photo = imageFile;
    if (startsWith(imageFile, "\xFF\xD8\xFF", 3))
        PhotoType = itJPEG;
    else if (startsWith(imageFile, "GIF8", 4))
        PhotoType = itGIF;
    else if (startsWith(imageFile, "\x89PNG", 4))
        PhotoType = itPNG;
}

TvContact &TvContactsCollection::Add() {
    m_items.append(TvContact());
    return m_items.last();
}

TvContact &TvContactsCollection::Insert(qsizetype index) {
    m_items.insert(index, TvContact());
    return m_items[index];
}
