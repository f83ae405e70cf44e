#pragma once

#include "export/ExportCoordinates.h"
#include "export/ExportFile.h"
#include "export/ListingSink.h"

#include <QString>

// vCard contacts, one per listing, in the bytes TvCard::SaveToStream writes for
// listingContact(), but written one contact at a time, straight from the
// listing's fields into one reused buffer: building a TvContact and its lines
// for each listing cost more than the writing.
class VcfListingWriter : public ListingSink {
public:
    explicit VcfListingWriter(const QString &path,
                              std::optional<CoordinateOutput> coordinates = std::nullopt);
    bool write(qint64 number, const StoredListing &listing) override;
    void finish() override;

private:
    void endLine();

    ExportFile m_file;
    std::optional<CoordinateOutput> m_coordinates;
    QString m_card; // the contact being written
    QString m_line; // its line being written
};
