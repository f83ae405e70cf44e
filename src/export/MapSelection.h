#pragma once

#include "util/GeoDatum.h"

#include <QString>
#include <functional>
#include <optional>

struct StoredListing;

// What the table and the map show of the store: the user's city, keyword and
// source choice. An empty part lets every listing through.
struct ListingFilter {
    QString city;    // part of the listing's city, e.g. "珠海" for 珠海市
    QString keyword; // part of its keyword, without the blanks around it
    QString source;  // the source's label in ditudata, e.g. "数据源A"

    bool isEmpty() const { return city.isEmpty() && keyword.isEmpty() && source.isEmpty(); }
    bool matches(const QString &listingCity, const QString &listingKeyword, const QString &sourceLabel) const;
    bool matches(const StoredListing &listing) const;
    friend bool operator==(const ListingFilter &, const ListingFilter &) = default;
};

// A part of the map in the tiles' datum, edges included.
struct MapBounds {
    double south = 0;
    double west = 0;
    double north = 0;
    double east = 0;
    bool contains(GeoPoint point) const;
};

// Where a listing goes on tiles drawn in tileDatum: its coordinates converted
// from its source's datum, or as collected when that datum is not known (they
// are then near, not at, their place). Nothing without usable coordinates.
struct MapPlace {
    GeoPoint point;
    bool datumKnown = true;
};
std::optional<MapPlace> mapPlace(const StoredListing &listing, GeoDatum tileDatum);

// What "导出当前范围" writes: the listings the filter lets through whose place
// on the map lies inside the bounds.
std::function<bool(const StoredListing &)> mapSelection(const ListingFilter &filter, const MapBounds &bounds,
                                                        GeoDatum tileDatum);
