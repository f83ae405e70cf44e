#pragma once

#include "export/ExportCoordinates.h"
#include "export/VCardModel.h"

struct StoredListing;

// One listing as a vCard 3.0 contact for a phone's address book: the title as name
// and company, a CELL number per mobile number, the landline text as one VOICE
// number, the address and city, the page address, keyword and source as a note,
// and the position when both coordinates are known (X is longitude, Y latitude).
// With coordinates asked for, GEO is in that datum (left out when the
// listing's own datum is unknown and a conversion is asked for).
TvContact listingContact(const StoredListing &listing,
                         std::optional<CoordinateOutput> coordinates = std::nullopt);
