#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// A rectangle of the map a search is confined to, in the coordinates the
// service answers in: the parts a search is split into when the service serves
// only the first results of it. depth counts the splits from the search's own
// area (its root, depth 0).
struct SearchArea {
    double south = 0;
    double west = 0;
    double north = 0;
    double east = 0;
    int depth = 0;

    bool isValid() const;
    bool contains(double longitude, double latitude) const;
    // The four quarters, one level deeper: south-west, south-east, north-west, north-east.
    QList<SearchArea> quarters() const;
    // The same centre, each side `factor` times as long.
    SearchArea scaled(double factor) const;

    // "south,west,north,east,depth", six decimals: kept in the work list.
    QString toText() const;
    static std::optional<SearchArea> fromText(const QString &text);
    // For people: "39.900000,116.300000 – 40.000000,116.450000".
    QString shownText() const;

    bool operator==(const SearchArea &other) const = default;
};

// The rectangle around the points (longitude, latitude), each side widened by
// `margin` of its length and to at least minimumSpan degrees; nothing without
// a point on the globe.
std::optional<SearchArea> areaAroundPoints(const QList<QPair<double, double>> &points, double margin,
                                           double minimumSpan);
