#pragma once

#include "util/GeoDatum.h"

#include <QString>
#include <optional>

struct StoredListing;

// The coordinates an export adds beside the 坐标 column: as collected, or
// converted into one datum for all rows, so that listings of several services
// fall on the same map.
enum class CoordinateOutput { AsCollected, Wgs84, Gcj02, Bd09 };

// "as-collected", "wgs84", "gcj02", "bd09" (the command line's and app.ini's words).
QString coordinateOutputName(CoordinateOutput output);
std::optional<CoordinateOutput> parseCoordinateOutput(const QString &text);

// The datum in which a source's coordinates are stored, by the source's label
// in ditudata ("数据源A" …); nothing where it is not known.
std::optional<GeoDatum> collectedDatum(const QString &sourceLabel);

// A listing's coordinates as an export writes them.
struct ExportedPoint {
    std::optional<GeoPoint> point; // nothing when the row has none or cannot be converted
    QString datum;                 // "WGS-84", "GCJ-02", "BD-09", "未知" or empty without coordinates
};
ExportedPoint exportedPoint(const StoredListing &listing, CoordinateOutput output);
