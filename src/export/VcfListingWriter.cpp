#include "export/VcfListingWriter.h"

#include "export/ListingContact.h"
#include "export/VCardText.h"

using namespace vcardtext;

VcfListingWriter::VcfListingWriter(const QString &path, std::optional<CoordinateOutput> coordinates)
    : m_file(path)
    , m_coordinates(coordinates) {}

// The vCard 3.0 lines the general writer gives listingContact()'s contact, in
// its order: N, FN, ORG, URL, REV, NOTE, GEO, SORT-STRING, ADR, TEL.
bool VcfListingWriter::write(qint64, const StoredListing &listing) {
    const ListingCardFields card = listingCardFields(listing, m_coordinates);
    m_card.resize(0);
    m_card += QLatin1String("BEGIN:VCARD\r\nVERSION:3.0\r\n");

    m_line += QLatin1String("N:");
    appendEscapedText(m_line, card.title);
    m_line += QLatin1String(";;;;");
    endLine();
    // A title of blanks and control characters only gives FN the first and
    // last names joined by a blank, as the general writer does.
    m_line += QLatin1String("FN:");
    appendEscapedText(m_line,
                      trimControls(card.title).isEmpty() ? card.title + QLatin1Char(' ') : card.title);
    endLine();
    if (!card.title.isEmpty()) {
        m_line += QLatin1String("ORG:");
        appendEscapedText(m_line, card.title);
        endLine();
    }
    if (!card.url.isEmpty()) {
        m_line += QLatin1String("URL;WORK:") + card.url;
        endLine();
    }
    m_line += QLatin1String("REV:") +
              revisionTime(card.updated.isValid() ? card.updated : QDateTime::currentDateTime());
    endLine();
    if (!card.note.isEmpty()) {
        m_line += QLatin1String("NOTE:");
        for (const QString &noteLine : card.note) {
            appendEscapedText(m_line, noteLine);
            m_line += QLatin1String("\\n");
        }
        endLine();
    }
    if (card.latitude != 0 && card.longitude != 0) {
        m_line +=
            QLatin1String("GEO:") + geoNumber(card.latitude) + QLatin1Char(';') + geoNumber(card.longitude);
        endLine();
    }
    if (!card.title.isEmpty()) {
        m_line += QLatin1String("SORT-STRING:");
        appendEscapedText(m_line, card.title);
        endLine();
    }
    if (!card.street.isEmpty() || !card.city.isEmpty()) {
        m_line += QLatin1String("ADR;TYPE=WORK:;;");
        appendEscapedText(m_line, card.street);
        m_line += QLatin1Char(';');
        appendEscapedText(m_line, card.city);
        m_line += QLatin1String(";;;");
        endLine();
    }
    for (const QString &mobile : card.mobiles) {
        m_line += QLatin1String("TEL;TYPE=CELL:") + mobile;
        endLine();
    }
    for (const QString &landline : card.landlines) {
        m_line += QLatin1String("TEL;TYPE=VOICE:") + landline;
        endLine();
    }
    m_card += QLatin1String("END:VCARD\r\n");
    m_file.append(m_card.toUtf8());
    return true;
}

// Moves the line into the contact, folded where it is longer than a line may be.
void VcfListingWriter::endLine() {
    if (utf8Size(m_line) > foldedLineOctets)
        m_card += folded(m_line);
    else
        m_card += m_line;
    m_card += QLatin1String("\r\n");
    m_line.resize(0);
}

void VcfListingWriter::finish() {
    m_file.finish();
}
