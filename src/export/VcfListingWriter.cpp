#include "export/VcfListingWriter.h"

#include "export/ListingContact.h"

VcfListingWriter::VcfListingWriter(const QString &path)
    : m_file(path) {}

void VcfListingWriter::write(qint64, const StoredListing &listing) {
    m_file.append((m_card.ContactToString(listingContact(listing)) + QLatin1String("\r\n")).toUtf8());
}

void VcfListingWriter::finish() {
    m_file.finish();
}
