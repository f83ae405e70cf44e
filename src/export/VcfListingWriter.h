#pragma once

#include "export/ExportCoordinates.h"
#include "export/ExportFile.h"
#include "export/ListingSink.h"
#include "export/VCard.h"

#include <QString>

// vCard contacts, one per listing, in the bytes TvCard::SaveToStream writes, but
// produced one contact at a time so no listing is held longer than needed.
class VcfListingWriter : public ListingSink {
public:
    explicit VcfListingWriter(const QString &path,
                              std::optional<CoordinateOutput> coordinates = std::nullopt);
    bool write(qint64 number, const StoredListing &listing) override;
    void finish() override;

private:
    TvCard m_card;
    ExportFile m_file;
    std::optional<CoordinateOutput> m_coordinates;
};
