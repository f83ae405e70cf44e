#pragma once

#include "ListingGenerator.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

// Where the simulated listings lie. A city's listings fill a box round its
// centre; its districts (as the bundled division list names them) tile that box
// in a grid, and a district's listings lie in its own cell. A city's own
// listings (those of a search of the whole city) are spread over the whole box.
// A search by rectangle finds every listing of the keyword inside it, of every
// city and district whose box it touches: the same listings the searches by
// name find, so a run that splits a search by area finds what they find.
struct SimBox {
    double west = 0;
    double south = 0;
    double east = 0;
    double north = 0;

    bool contains(double longitude, double latitude) const {
        return longitude >= west && longitude <= east && latitude >= south && latitude <= north;
    }
    bool intersects(const SimBox &other) const {
        return west <= other.east && other.west <= east && south <= other.north && other.south <= north;
    }
};

// Four numbers separated by commas: south, west, north, east when
// latitudeFirst (Tencent's rectangle), else west, south, east, north
// (Tianditu's mapBound). Nothing when malformed or empty.
std::optional<SimBox> simBoxFromText(const QString &text, bool latitudeFirst);

// The half sides of a city's box, in degrees of longitude and latitude.
inline constexpr double simCityHalfWidth = 0.12;
inline constexpr double simCityHalfHeight = 0.10;

SimBox simCityBox(const QString &city);
// The districts laid out in the city's box, in the division list's order.
QStringList simLaidOutDistricts(const QString &city);
// A district's cell; nothing for a name not laid out in the city.
std::optional<SimBox> simDistrictCell(const QString &city, const QString &district);

// Which searches by name a service's listings come from: a city's own and its
// districts' (Tencent), or the division list's leaves only (Tianditu: a city's
// districts, or the city itself when it has none).
enum class SimWorldKind { CitiesAndDistricts, DivisionLeaves };

// The listings of the keyword inside the box, `perQuery` of each search by
// name: their queries and indexes, city by city, the city's own first, then its
// districts in order, each by index.
QList<QPair<SimQuery, int>> simListingsInBox(const QString &keyword, int perQuery, const SimBox &box,
                                             SimWorldKind kind = SimWorldKind::CitiesAndDistricts);
