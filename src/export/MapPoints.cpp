#include "export/MapPoints.h"

#include "export/JsonText.h"
#include "store/ListingReader.h"

#include <QSet>
#include <algorithm>

namespace {

void appendPoint(QByteArray &chunk, const StoredListing &listing, const MapPlace &place) {
    chunk += chunk.isEmpty() ? '[' : ',';
    chunk += '[';
    // Seven decimals are a centimetre: the page places what was converted.
    chunk += QByteArray::number(place.point.latitude, 'f', 7);
    chunk += ',';
    chunk += QByteArray::number(place.point.longitude, 'f', 7);
    for (const QString *text :
         {&listing.datasource, &listing.title, &listing.mobile, &listing.phone, &listing.address}) {
        chunk += ',';
        appendJsonString(chunk, *text);
    }
    chunk += place.datumKnown ? ",1]" : ",0]";
}

void widen(std::optional<MapBounds> &extent, GeoPoint point) {
    if (!extent) {
        extent = MapBounds{point.latitude, point.longitude, point.latitude, point.longitude};
        return;
    }
    extent->south = std::min(extent->south, point.latitude);
    extent->north = std::max(extent->north, point.latitude);
    extent->west = std::min(extent->west, point.longitude);
    extent->east = std::max(extent->east, point.longitude);
}

QStringList sorted(const QSet<QString> &values) {
    QStringList list(values.begin(), values.end());
    list.removeAll(QString());
    std::sort(list.begin(), list.end());
    return list;
}

// Ends the read of a cancelled view: nothing it found is wanted any more.
struct Cancelled {};

} // namespace

MapPointSet readMapPoints(const QString &storeAddress, const ListingFilter &filter, GeoDatum tileDatum,
                          int chunkSize, const std::atomic<bool> *cancelled) {
    MapPointSet set;
    QSet<QString> cities;
    QSet<QString> keywords;
    QByteArray chunk;
    int inChunk = 0;
    const std::unique_ptr<ListingReader> reader = openListingReader(storeAddress);
    try {
        reader->forEach([&](const StoredListing &listing) {
            if (cancelled && cancelled->load(std::memory_order_relaxed))
                throw Cancelled();
            cities.insert(listing.city);
            keywords.insert(listing.keyword.trimmed());
            if (!filter.matches(listing))
                return;
            ++set.matching;
            const std::optional<MapPlace> place = mapPlace(listing, tileDatum);
            if (!place) {
                ++set.withoutCoordinates;
                return;
            }
            ++set.placed;
            if (!place->datumKnown)
                ++set.unknownDatum;
            widen(set.extent, place->point);
            appendPoint(chunk, listing, *place);
            if (++inChunk == chunkSize) {
                set.chunks.append(chunk + ']');
                chunk.clear();
                inChunk = 0;
            }
        });
    } catch (const Cancelled &) {
        return set;
    }
    if (inChunk > 0)
        set.chunks.append(chunk + ']');
    set.cities = sorted(cities);
    set.keywords = sorted(keywords);
    return set;
}
