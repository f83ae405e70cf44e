#pragma once

#include "export/ExportCoordinates.h"
#include "export/VCardModel.h"

struct StoredListing;

// The numbers in a phone field as intake stores it: mobiles joined by single
// blanks, landlines as the service gave them with ",;|/" turned into blanks.
// The field is cut at those separators, and at a blank only where a new number
// starts: "+86 138 0013 8000" and "0755 8888 1234" stay whole, while
// "0755-88881234 0755-88885678" is two numbers. Each number keeps its text,
// runs of blanks made one.
QStringList phoneNumbers(const QString &field);

// One listing as a vCard 3.0 contact for a phone's address book: the title as name
// and company, a CELL number per mobile number, a VOICE number per landline
// number, the address and city, the page address, keyword and source as a note,
// and the position when both coordinates are known (X is longitude, Y latitude).
// With coordinates asked for, GEO is in that datum (left out when the
// listing's own datum is unknown and a conversion is asked for).
TvContact listingContact(const StoredListing &listing,
                         std::optional<CoordinateOutput> coordinates = std::nullopt);

// What listingContact() takes from a listing, before it becomes a contact: the
// texts on one line each, the phone fields cut into numbers, the note's lines,
// the position (0 where unknown) and the collection time (invalid where unknown).
struct ListingCardFields {
    QString title;
    QStringList mobiles;
    QStringList landlines;
    QString street;
    QString city;
    QString url;
    QStringList note;
    double longitude = 0;
    double latitude = 0;
    QDateTime updated;
};
ListingCardFields listingCardFields(const StoredListing &listing,
                                    std::optional<CoordinateOutput> coordinates = std::nullopt);
