#pragma once

#include "store/StoredListing.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// A text column of the listings that names what they are about.
enum class ListingText { City, Keyword };

// The collected listings as they stand when the reader is opened. It reads
// through its own connection inside one read transaction, so a run that keeps
// writing changes nothing it sees; it may be used on any thread. Raises StoreException.
class ListingReader {
public:
    virtual ~ListingReader() = default;

    virtual qint64 count() = 0;
    // Visits the listings one at a time in collection order, without holding them all.
    virtual void forEach(const std::function<void(const StoredListing &)> &visit) = 0;
    // The latest listings, at most limit of them, oldest of them first.
    virtual QVector<StoredListing> latest(int limit) = 0;
    // Each value of the column once, as stored (the keyword with its blank), in no given order.
    virtual QStringList distinct(ListingText column) = 0;
};

// "city" or "keyword": the column of ditudata that holds the text.
QString listingTextColumn(ListingText column);

// The listings of the store at the address (see makeRunStore).
std::unique_ptr<ListingReader> openListingReader(const QString &address);
