#include "export/ExportCoordinates.h"

#include "export/CoordinateText.h"
#include "store/ListingStore.h"

#include <cmath>

namespace {

const std::pair<CoordinateOutput, const char *> outputNames[] = {
    {CoordinateOutput::AsCollected, "as-collected"},
    {CoordinateOutput::Wgs84, "wgs84"},
    {CoordinateOutput::Gcj02, "gcj02"},
    {CoordinateOutput::Bd09, "bd09"},
};

std::optional<double> number(const QString &text) {
    const std::optional<double> value = coordinateValue(text);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

} // namespace

QString coordinateOutputName(CoordinateOutput output) {
    for (const auto &[value, name] : outputNames) {
        if (value == output)
            return QLatin1String(name);
    }
    return {};
}

std::optional<CoordinateOutput> parseCoordinateOutput(const QString &text) {
    const QString wanted = text.trimmed().toLower();
    for (const auto &[value, name] : outputNames) {
        if (wanted == QLatin1String(name))
            return value;
    }
    return std::nullopt;
}

std::optional<GeoDatum> collectedDatum(const QString &sourceLabel) {
    // From each service's public documentation (see docs/coordinates.md):
    // AMap and Tencent publish GCJ-02; Baidu's answers are BD-09 Mercator, which
    // the Baidu source turns into BD-09 longitude and latitude; Tianditu uses
    // CGCS2000 (not confirmed by its API pages), which differs from WGS-84 by
    // centimetres and is taken as it.
    // 360 Maps, Sogou and Mapbar document no datum for their pages (Sogou and
    // Mapbar have coordinate systems of their own): unknown.
    static const std::pair<QString, GeoDatum> known[] = {
        {QStringLiteral("数据源A"), GeoDatum::Gcj02},
        {QStringLiteral("数据源C"), GeoDatum::Bd09},
        {QStringLiteral("数据源E"), GeoDatum::Gcj02},
        {QStringLiteral("数据源G"), GeoDatum::Wgs84},
    };
    for (const auto &[label, datum] : known) {
        if (sourceLabel == label)
            return datum;
    }
    return std::nullopt;
}

ExportedPoint exportedPoint(const StoredListing &listing, CoordinateOutput output) {
    const std::optional<double> longitude = number(listing.x);
    const std::optional<double> latitude = number(listing.y);
    // A point off the globe (a store written before values were checked) is no point.
    if (!longitude || !latitude || std::abs(*longitude) > 180 || std::abs(*latitude) > 90)
        return {};
    const GeoPoint collected{*longitude, *latitude};
    const std::optional<GeoDatum> from = collectedDatum(listing.datasource);
    const QString unknown = QStringLiteral("未知");
    if (output == CoordinateOutput::AsCollected)
        return {collected, from ? geoDatumLabel(*from) : unknown};
    if (!from)
        return {std::nullopt, unknown};
    const GeoDatum to = output == CoordinateOutput::Wgs84   ? GeoDatum::Wgs84
                        : output == CoordinateOutput::Gcj02 ? GeoDatum::Gcj02
                                                            : GeoDatum::Bd09;
    return {convertDatum(collected, *from, to), geoDatumLabel(to)};
}
