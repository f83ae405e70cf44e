#include "SimWorld.h"

#include "CityTable.h"
#include "SimAreas.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace {

struct CityLayout {
    QString name;
    SimBox box;
    QStringList districts;
    int columns = 1;
    int rows = 1;
};

CityLayout layoutOf(const QString &city) {
    CityLayout layout;
    layout.name = city;
    const SimCity centre = simCityNamed(city);
    layout.box = {centre.longitude - simCityHalfWidth, centre.latitude - simCityHalfHeight,
                  centre.longitude + simCityHalfWidth, centre.latitude + simCityHalfHeight};
    const SimAreas &areas = SimAreas::bundled();
    if (const SimArea *area = areas.byName(city); area && area->level == SimArea::Level::City) {
        for (const int child : area->children)
            layout.districts.append(areas.at(child).name);
    }
    if (layout.districts.isEmpty())
        layout.districts = centre.districts;
    const auto count = static_cast<int>(layout.districts.size());
    layout.columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(double(count)))));
    layout.rows = std::max(1, (count + layout.columns - 1) / layout.columns);
    return layout;
}

const CityLayout &cachedLayout(const QString &city) {
    thread_local QHash<QString, CityLayout> layouts;
    auto found = layouts.find(city);
    if (found == layouts.end())
        found = layouts.insert(city, layoutOf(city));
    return *found;
}

// Every city of the division list, for the searches by rectangle. A city whose
// centre is only made up from its name may land on a major city's: it is left
// out of them, as no real city lies on another.
const QList<CityLayout> &everyCity() {
    thread_local const QList<CityLayout> cities = [] {
        QList<CityLayout> known, derived;
        const SimAreas &areas = SimAreas::bundled();
        for (qsizetype i = 0; i < areas.size(); ++i) {
            const SimArea &area = areas.at(i);
            if (area.level == SimArea::Level::City ||
                (area.level == SimArea::Level::Leaf && area.district.isEmpty()))
                (simCityIsKnown(area.name) ? known : derived).append(layoutOf(area.name));
        }
        QList<CityLayout> all = known;
        for (const CityLayout &city : std::as_const(derived)) {
            const bool onAnother = std::any_of(all.cbegin(), all.cend(), [&](const CityLayout &other) {
                return other.box.intersects(city.box);
            });
            if (!onAnother)
                all.append(city);
        }
        return all;
    }();
    return cities;
}

std::optional<SimBox> cellOf(const CityLayout &layout, const QString &district) {
    const auto index = static_cast<int>(layout.districts.indexOf(district));
    if (index < 0)
        return std::nullopt;
    const double width = (layout.box.east - layout.box.west) / layout.columns;
    const double height = (layout.box.north - layout.box.south) / layout.rows;
    const int column = index % layout.columns;
    const int row = index / layout.columns;
    const double west = layout.box.west + column * width;
    const double south = layout.box.south + row * height;
    return SimBox{west, south, west + width, south + height};
}

} // namespace

std::optional<SimBox> simBoxFromText(const QString &text, bool latitudeFirst) {
    const QStringList parts = text.split(u',');
    if (parts.size() != 4)
        return std::nullopt;
    double values[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts.at(i).trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    const SimBox box = latitudeFirst ? SimBox{values[1], values[0], values[3], values[2]}
                                     : SimBox{values[0], values[1], values[2], values[3]};
    if (box.west >= box.east || box.south >= box.north)
        return std::nullopt;
    return box;
}

SimBox simCityBox(const QString &city) {
    return cachedLayout(city).box;
}

QStringList simLaidOutDistricts(const QString &city) {
    return cachedLayout(city).districts;
}

std::optional<SimBox> simDistrictCell(const QString &city, const QString &district) {
    return cellOf(cachedLayout(city), district);
}

QList<QPair<SimQuery, int>> simListingsInBox(const QString &keyword, int perQuery, const SimBox &box,
                                             SimWorldKind kind) {
    QList<QPair<SimQuery, int>> found;
    for (const CityLayout &city : everyCity()) {
        if (!city.box.intersects(box))
            continue;
        const SimArea *division = SimAreas::bundled().byName(city.name);
        const bool leaves = kind == SimWorldKind::DivisionLeaves;
        const bool hasDivisions = division && !division->children.isEmpty();
        QList<SimQuery> queries;
        if (!leaves || !hasDivisions)
            queries.append({city.name, QString(), keyword});
        for (const QString &district : city.districts) {
            if (leaves && !hasDivisions)
                break;
            if (const std::optional<SimBox> cell = cellOf(city, district); cell && cell->intersects(box))
                queries.append({city.name, district, keyword});
        }
        for (const SimQuery &query : queries) {
            for (int index = 0; index < perQuery; ++index) {
                const auto [longitude, latitude] = simPosition(query, index);
                if (box.contains(longitude, latitude))
                    found.append({query, index});
            }
        }
    }
    return found;
}
