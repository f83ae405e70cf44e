#include "util/GeoDatum.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

// Krasovsky 1940 ellipsoid, which the GCJ-02 offset is expressed on.
constexpr double krasovskySemiMajorAxis = 6378245.0;
constexpr double krasovskyEccentricitySquared = 0.00669342162296594323;

// Baidu's constant: pi * 3000 / 180.
constexpr double baiduXPi = pi * 3000.0 / 180.0;

// The inverse stops once a step moves the point by less than this. The offset
// changes by about 1e-3 degrees per degree, so each step gains roughly three
// digits: inside the box it takes at most five steps, and the bound is a guard.
constexpr double inverseStepTolerance = 1e-10;
constexpr int inverseMaxSteps = 10;

struct DatumInfo {
    GeoDatum datum;
    const char *name;
    const char *label;
};

constexpr DatumInfo datumTable[] = {
    {GeoDatum::Wgs84, "wgs84", "WGS-84"},
    {GeoDatum::Gcj02, "gcj02", "GCJ-02"},
    {GeoDatum::Bd09, "bd09", "BD-09"},
};

const DatumInfo &infoOf(GeoDatum datum) {
    for (const DatumInfo &info : datumTable) {
        if (info.datum == datum)
            return info;
    }
    return datumTable[0];
}

bool isValid(GeoPoint p) {
    return std::isfinite(p.longitude) && std::isfinite(p.latitude) && std::abs(p.latitude) <= 90.0 &&
           std::abs(p.longitude) <= 180.0;
}

// The rectangle the published WGS-84 <-> GCJ-02 code tests (longitude
// 72.004..137.8347, latitude 0.8293..55.8271). It is far larger than mainland
// China and also holds Korea, western Japan and parts of other neighbours, but
// keeping to it makes our output agree with everybody else's near the borders.
bool isInsideChinaBox(GeoPoint p) {
    return p.longitude >= 72.004 && p.longitude <= 137.8347 && p.latitude >= 0.8293 && p.latitude <= 55.8271;
}

double latitudeOffsetMeters(double x, double y) {
    double offset = -100.0 + 2.0 * x + 3.0 * y + 0.2 * y * y + 0.1 * x * y + 0.2 * std::sqrt(std::abs(x));
    offset += (20.0 * std::sin(6.0 * x * pi) + 20.0 * std::sin(2.0 * x * pi)) * 2.0 / 3.0;
    offset += (20.0 * std::sin(y * pi) + 40.0 * std::sin(y / 3.0 * pi)) * 2.0 / 3.0;
    offset += (160.0 * std::sin(y / 12.0 * pi) + 320.0 * std::sin(y * pi / 30.0)) * 2.0 / 3.0;
    return offset;
}

double longitudeOffsetMeters(double x, double y) {
    double offset = 300.0 + x + 2.0 * y + 0.1 * x * x + 0.1 * x * y + 0.1 * std::sqrt(std::abs(x));
    offset += (20.0 * std::sin(6.0 * x * pi) + 20.0 * std::sin(2.0 * x * pi)) * 2.0 / 3.0;
    offset += (20.0 * std::sin(x * pi) + 40.0 * std::sin(x / 3.0 * pi)) * 2.0 / 3.0;
    offset += (150.0 * std::sin(x / 12.0 * pi) + 300.0 * std::sin(x / 30.0 * pi)) * 2.0 / 3.0;
    return offset;
}

// The GCJ-02 offset without the box test, so that the inverse can iterate on a
// smooth function.
GeoPoint applyGcj02Offset(GeoPoint wgs) {
    const double x = wgs.longitude - 105.0;
    const double y = wgs.latitude - 35.0;
    const double radLatitude = wgs.latitude / 180.0 * pi;
    const double sinLatitude = std::sin(radLatitude);
    const double magic = 1.0 - krasovskyEccentricitySquared * sinLatitude * sinLatitude;
    const double sqrtMagic = std::sqrt(magic);
    const double metersPerRadianLatitude =
        krasovskySemiMajorAxis * (1.0 - krasovskyEccentricitySquared) / (magic * sqrtMagic);
    const double metersPerRadianLongitude = krasovskySemiMajorAxis / sqrtMagic * std::cos(radLatitude);
    const double dLatitude = latitudeOffsetMeters(x, y) * 180.0 / (metersPerRadianLatitude * pi);
    const double dLongitude = longitudeOffsetMeters(x, y) * 180.0 / (metersPerRadianLongitude * pi);
    return {wgs.longitude + dLongitude, wgs.latitude + dLatitude};
}

GeoPoint wgs84ToGcj02(GeoPoint wgs) {
    if (!isInsideChinaBox(wgs))
        return wgs;
    return applyGcj02Offset(wgs);
}

// Fixed-point iteration: move the guess by how far its forward image misses the
// target. The one-step subtraction many libraries stop at is off by metres.
GeoPoint gcj02ToWgs84(GeoPoint gcj) {
    if (!isInsideChinaBox(gcj))
        return gcj;
    GeoPoint wgs = gcj;
    for (int step = 0; step < inverseMaxSteps; ++step) {
        const GeoPoint image = applyGcj02Offset(wgs);
        const double missLongitude = image.longitude - gcj.longitude;
        const double missLatitude = image.latitude - gcj.latitude;
        wgs.longitude -= missLongitude;
        wgs.latitude -= missLatitude;
        if (std::abs(missLongitude) < inverseStepTolerance && std::abs(missLatitude) < inverseStepTolerance)
            break;
    }
    return wgs;
}

GeoPoint gcj02ToBd09(GeoPoint gcj) {
    const double x = gcj.longitude;
    const double y = gcj.latitude;
    const double z = std::sqrt(x * x + y * y) + 0.00002 * std::sin(y * baiduXPi);
    const double theta = std::atan2(y, x) + 0.000003 * std::cos(x * baiduXPi);
    return {z * std::cos(theta) + 0.0065, z * std::sin(theta) + 0.006};
}

// Baidu's own one-step inverse, kept as published so that results match the
// other tools; it misses the exact inverse by well under a metre.
GeoPoint bd09ToGcj02(GeoPoint bd) {
    const double x = bd.longitude - 0.0065;
    const double y = bd.latitude - 0.006;
    const double z = std::sqrt(x * x + y * y) - 0.00002 * std::sin(y * baiduXPi);
    const double theta = std::atan2(y, x) - 0.000003 * std::cos(x * baiduXPi);
    return {z * std::cos(theta), z * std::sin(theta)};
}

GeoPoint toGcj02(GeoPoint p, GeoDatum from) {
    switch (from) {
    case GeoDatum::Wgs84:
        return wgs84ToGcj02(p);
    case GeoDatum::Bd09:
        return bd09ToGcj02(p);
    case GeoDatum::Gcj02:
        break;
    }
    return p;
}

GeoPoint fromGcj02(GeoPoint p, GeoDatum to) {
    switch (to) {
    case GeoDatum::Wgs84:
        return gcj02ToWgs84(p);
    case GeoDatum::Bd09:
        return gcj02ToBd09(p);
    case GeoDatum::Gcj02:
        break;
    }
    return p;
}

} // namespace

QString geoDatumName(GeoDatum datum) {
    return QString::fromLatin1(infoOf(datum).name);
}

QString geoDatumLabel(GeoDatum datum) {
    return QString::fromLatin1(infoOf(datum).label);
}

std::optional<GeoDatum> parseGeoDatum(QStringView text) {
    const QStringView trimmed = text.trimmed();
    for (const DatumInfo &info : datumTable) {
        if (trimmed.compare(QLatin1String(info.name), Qt::CaseInsensitive) == 0 ||
            trimmed.compare(QLatin1String(info.label), Qt::CaseInsensitive) == 0)
            return info.datum;
    }
    return std::nullopt;
}

GeoPoint convertDatum(GeoPoint point, GeoDatum from, GeoDatum to) {
    if (from == to || !isValid(point))
        return point;
    return fromGcj02(toGcj02(point, from), to);
}
