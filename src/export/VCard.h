#pragma once

#include "export/VCardModel.h"

#include <QString>
#include <stdexcept>

class QIODevice;

// Raised when a vCard file cannot be created or written.
class TvCardError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The vCard writer: a set of contacts written as vCard 2.1, 3.0 or 4.0 text, each
// contact in its own version. Only writing is supported.
class TvCard {
public:
    TvContactsCollection vContacts;
    QString ProdID;

    // One contact from BEGIN:VCARD to END:VCARD, without a line end after it.
    QString ContactToString(const TvContact &contact) const;

    // Creates the file (replacing it) and writes every contact as SaveToStream does.
    // Raises TvCardError when the file cannot be created or written.
    void SaveToFile(const QString &fileName) const;
    // Writes one contact and CR LF in the local 8-bit encoding. Returns quietly when
    // the file cannot be created; raises TvCardError when writing fails.
    void SaveToFile(const QString &fileName, const TvContact &contact) const;
    // Empties the device, then writes every contact followed by CR LF as UTF-8
    // without a byte-order mark. The device must be open for writing.
    void SaveToStream(QIODevice &stream) const;
    // Every contact followed by CR LF, the line end of its lines.
    QString SaveToString() const;
};
