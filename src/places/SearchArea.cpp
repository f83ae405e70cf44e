#include "places/SearchArea.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

QString degrees(double value) {
    return QString::number(value, 'f', 6);
}

bool onTheGlobe(double longitude, double latitude) {
    return std::isfinite(longitude) && std::isfinite(latitude) && std::abs(longitude) <= 180 &&
           std::abs(latitude) <= 90 && !(longitude == 0 && latitude == 0);
}

} // namespace

bool SearchArea::isValid() const {
    return onTheGlobe(west, south) && onTheGlobe(east, north) && south < north && west < east && depth >= 0;
}

bool SearchArea::contains(double longitude, double latitude) const {
    return latitude >= south && latitude <= north && longitude >= west && longitude <= east;
}

QList<SearchArea> SearchArea::quarters() const {
    const double midLat = (south + north) / 2;
    const double midLng = (west + east) / 2;
    const int next = depth + 1;
    return {{south, west, midLat, midLng, next},
            {south, midLng, midLat, east, next},
            {midLat, west, north, midLng, next},
            {midLat, midLng, north, east, next}};
}

SearchArea SearchArea::scaled(double factor) const {
    const double midLat = (south + north) / 2;
    const double midLng = (west + east) / 2;
    const double halfLat = (north - south) * factor / 2;
    const double halfLng = (east - west) * factor / 2;
    return {std::max(-90.0, midLat - halfLat), std::max(-180.0, midLng - halfLng),
            std::min(90.0, midLat + halfLat), std::min(180.0, midLng + halfLng), depth};
}

QString SearchArea::toText() const {
    return QStringList{degrees(south), degrees(west), degrees(north), degrees(east), QString::number(depth)}
        .join(QLatin1Char(','));
}

std::optional<SearchArea> SearchArea::fromText(const QString &text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 5)
        return std::nullopt;
    bool ok[5] = {};
    SearchArea area{parts[0].toDouble(&ok[0]), parts[1].toDouble(&ok[1]), parts[2].toDouble(&ok[2]),
                    parts[3].toDouble(&ok[3]), parts[4].toInt(&ok[4])};
    if (!std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }) || !area.isValid())
        return std::nullopt;
    return area;
}

QString SearchArea::shownText() const {
    return degrees(south) + u',' + degrees(west) + QStringLiteral(" – ") + degrees(north) + u',' +
           degrees(east);
}

std::optional<SearchArea> areaAroundPoints(const QList<QPair<double, double>> &points, double margin,
                                           double minimumSpan) {
    std::optional<SearchArea> box;
    for (const auto &[longitude, latitude] : points) {
        if (!onTheGlobe(longitude, latitude))
            continue;
        if (!box) {
            box = SearchArea{latitude, longitude, latitude, longitude, 0};
            continue;
        }
        box->south = std::min(box->south, latitude);
        box->north = std::max(box->north, latitude);
        box->west = std::min(box->west, longitude);
        box->east = std::max(box->east, longitude);
    }
    if (!box)
        return std::nullopt;
    const double latSpan = std::max(minimumSpan, (box->north - box->south) * (1 + 2 * margin));
    const double lngSpan = std::max(minimumSpan, (box->east - box->west) * (1 + 2 * margin));
    const double midLat = (box->south + box->north) / 2;
    const double midLng = (box->west + box->east) / 2;
    return SearchArea{std::max(-90.0, midLat - latSpan / 2), std::max(-180.0, midLng - lngSpan / 2),
                      std::min(90.0, midLat + latSpan / 2), std::min(180.0, midLng + lngSpan / 2), 0};
}
