#include "export/VcfListingWriter.h"

#include "export/ListingContact.h"

VcfListingWriter::VcfListingWriter(const QString &path, std::optional<CoordinateOutput> coordinates)
    : m_file(path)
    , m_coordinates(coordinates) {}

bool VcfListingWriter::write(qint64, const StoredListing &listing) {
    m_file.append(
        (m_card.ContactToString(listingContact(listing, m_coordinates)) + QLatin1String("\r\n")).toUtf8());
    return true;
}

void VcfListingWriter::finish() {
    m_file.finish();
}
