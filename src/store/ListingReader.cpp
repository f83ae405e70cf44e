#include "store/ListingReader.h"

#include "store/PgListingReader.h"
#include "store/SqliteListingReader.h"
#include "store/StoreAddress.h"

std::unique_ptr<ListingReader> openListingReader(const QString &address) {
    if (isSharedStoreAddress(address))
        return std::make_unique<PgListingReader>(address);
    return std::make_unique<SqliteListingReader>(address);
}

QString listingTextColumn(ListingText column) {
    switch (column) {
    case ListingText::City:
        return QStringLiteral("city");
    case ListingText::Keyword:
        return QStringLiteral("keyword");
    }
    return QString();
}
