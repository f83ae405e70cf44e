#pragma once

#include "export/ListingSink.h"
#include "export/VCard.h"

#include <QFile>
#include <QString>

// vCard contacts, one per listing, in the bytes TvCard::SaveToStream writes, but
// produced one contact at a time so no listing is held longer than needed.
class VcfListingWriter : public ListingSink {
public:
    explicit VcfListingWriter(const QString &path);
    void write(qint64 number, const StoredListing &listing) override;
    void finish() override;

private:
    TvCard m_card;
    QFile m_file;
};
