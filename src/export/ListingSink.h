#pragma once

#include <QtGlobal>

struct StoredListing;

// Listings a format cannot hold, left out of the file and counted.
struct ExportLeftOut {
    qint64 withoutCoordinates = 0; // none, or not a point on Earth
    qint64 unknownDatum = 0;       // from a service whose datum is not known
    qint64 total() const { return withoutCoordinates + unknownDatum; }
};

// Writes exported listings one by one in one file format. Both calls raise
// ExportFailure; a file is complete only after finish().
class ListingSink {
public:
    virtual ~ListingSink() = default;
    // number is the listing's 1-based position in the export. False when the
    // format leaves the listing out (see leftOut()).
    virtual bool write(qint64 number, const StoredListing &listing) = 0;
    virtual void finish() = 0;
    virtual ExportLeftOut leftOut() const { return {}; }
};
