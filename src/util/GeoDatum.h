#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// Datums of the coordinates the Chinese map services hand out, and conversions
// between them.
//
// WGS-84 is what GPS and the rest of the world use. GCJ-02 is the obfuscated
// datum every map published in mainland China must use (AMap, Tencent, ...).
// BD-09 is Baidu's further obfuscation of GCJ-02.
enum class GeoDatum { Wgs84, Gcj02, Bd09 };

struct GeoPoint {
    double longitude = 0.0;
    double latitude = 0.0;

    friend bool operator==(const GeoPoint &, const GeoPoint &) = default;
};

// Short lower-case name for file names and the command line: "wgs84", "gcj02", "bd09".
QString geoDatumName(GeoDatum datum);

// Label for column headers and documentation: "WGS-84", "GCJ-02", "BD-09".
QString geoDatumLabel(GeoDatum datum);

// Reads a name or a label as written by the two functions above, in any case and
// with blanks around it ignored. Anything else gives no datum.
std::optional<GeoDatum> parseGeoDatum(QStringView text);

// Converts a point between datums, going through GCJ-02 when neither end is GCJ-02.
//
// WGS-84 <-> GCJ-02 only shifts points inside a rough rectangle around mainland
// China (see GeoDatum.cpp); elsewhere the point comes back unchanged. GCJ-02 <->
// BD-09 applies Baidu's formula everywhere, as the widely used libraries do.
// GCJ-02 -> WGS-84 is solved iteratively and agrees with the forward conversion
// to better than 1e-9 degrees.
//
// A point with a NaN or infinite coordinate, a latitude outside -90..90 or a
// longitude outside -180..180 is returned unchanged.
GeoPoint convertDatum(GeoPoint point, GeoDatum from, GeoDatum to);
