#include "export/MapSelection.h"

#include "export/ExportCoordinates.h"
#include "store/StoredListing.h"

bool ListingFilter::matches(const QString &listingCity, const QString &listingKeyword,
                            const QString &sourceLabel) const {
    // The sources store keywords with a blank after them ("餐饮 "); users type them without.
    return (city.isEmpty() || listingCity.contains(city, Qt::CaseInsensitive)) &&
           (keyword.isEmpty() || listingKeyword.trimmed().contains(keyword, Qt::CaseInsensitive)) &&
           (source.isEmpty() || sourceLabel == source);
}

bool ListingFilter::matches(const StoredListing &listing) const {
    return matches(listing.city, listing.keyword, listing.datasource);
}

bool MapBounds::contains(GeoPoint point) const {
    return point.latitude >= south && point.latitude <= north && point.longitude >= west &&
           point.longitude <= east;
}

std::optional<MapPlace> mapPlace(const StoredListing &listing, GeoDatum tileDatum) {
    const ExportedPoint collected = exportedPoint(listing, CoordinateOutput::AsCollected);
    if (!collected.point)
        return std::nullopt;
    const std::optional<GeoDatum> from = collectedDatum(listing.datasource);
    if (!from)
        return MapPlace{*collected.point, false};
    return MapPlace{convertDatum(*collected.point, *from, tileDatum), true};
}

std::function<bool(const StoredListing &)> mapSelection(const ListingFilter &filter, const MapBounds &bounds,
                                                        GeoDatum tileDatum) {
    return [filter, bounds, tileDatum](const StoredListing &listing) {
        if (!filter.matches(listing))
            return false;
        const std::optional<MapPlace> place = mapPlace(listing, tileDatum);
        return place && bounds.contains(place->point);
    };
}
