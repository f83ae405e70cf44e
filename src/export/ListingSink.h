#pragma once

#include <QtGlobal>

struct StoredListing;

// Writes exported listings one by one in one file format. Both calls raise
// ExportFailure; a file is complete only after finish().
class ListingSink {
public:
    virtual ~ListingSink() = default;
    // number is the listing's 1-based position in the export.
    virtual void write(qint64 number, const StoredListing &listing) = 0;
    virtual void finish() = 0;
};
