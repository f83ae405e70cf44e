#include "SimAreas.h"

#include "CityTable.h"
#include "SimRandom.h"

#include <QFile>
#include <QStringDecoder>

namespace {

bool isMunicipality(const QString &code) {
    static const QStringList prefixes = {QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("31"),
                                         QStringLiteral("50")};
    return prefixes.contains(code.left(2));
}

// Entries that only group the lines after them: 市辖区, 县 (under 重庆市) and the
// counties a province governs directly (省直辖县级行政区划).
bool isGrouping(const QString &code, const QString &name) {
    return name == QStringLiteral("市辖区") || name.endsWith(QStringLiteral("直辖县级行政区划")) ||
           (code.endsWith(QLatin1String("00")) && isMunicipality(code));
}

QStringList bundledLines() {
    QFile file(QStringLiteral(":/mapsim/cityarea.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringDecoder gbk("GBK");
    if (!gbk.isValid())
        return {};
    return QString(gbk.decode(file.readAll())).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

} // namespace

const SimAreas &SimAreas::bundled() {
    static const SimAreas areas(bundledLines());
    return areas;
}

SimAreas::SimAreas(const QStringList &lines) {
    int province = -1;
    int prefecture = -1;
    for (const QString &line : lines) {
        const QStringList parts = line.simplified().split(u' ');
        if (parts.size() != 2 || parts.at(0).size() != 6)
            continue;
        SimArea area;
        area.code = parts.at(0);
        area.name = parts.at(1);
        const bool provinceLine = area.code.endsWith(QLatin1String("0000"));
        if (!provinceLine && (province < 0 || !area.code.startsWith(m_areas.at(province).code.left(2))))
            continue; // outside any province
        if (!provinceLine && isGrouping(area.code, area.name)) {
            if (area.code.endsWith(QLatin1String("00")))
                prefecture = -1; // its lines belong to the province itself
            continue;
        }
        int parent = -1;
        if (provinceLine) {
            area.level = isMunicipality(area.code) ? SimArea::Level::City : SimArea::Level::Province;
            prefecture = -1;
        } else if (area.code.endsWith(QLatin1String("00"))) {
            area.level = SimArea::Level::City;
            parent = province;
        } else {
            const bool inPrefecture =
                prefecture >= 0 && area.code.startsWith(m_areas.at(prefecture).code.left(4));
            parent = inPrefecture ? prefecture : province;
        }
        const int index = static_cast<int>(m_areas.size());
        m_areas.append(area);
        m_byCode.insert(area.code, index);
        if (!m_byName.contains(area.name))
            m_byName.insert(area.name, index);
        if (parent >= 0)
            m_areas[parent].children.append(index);
        if (provinceLine)
            province = index;
        else if (area.level == SimArea::Level::City)
            prefecture = index;
    }

    // A prefecture without districts (东莞市) is searched like one.
    for (SimArea &area : m_areas) {
        if (area.level == SimArea::Level::City && area.children.isEmpty())
            area.level = SimArea::Level::Leaf;
    }
    for (SimArea &area : m_areas) {
        area.province = m_areas.at(m_byCode.value(area.code.left(2) + QStringLiteral("0000"))).name;
        area.city = area.name;
    }
    for (qsizetype index = 0; index < m_areas.size(); ++index) {
        if (m_areas.at(index).level != SimArea::Level::City)
            continue;
        for (const int child : m_areas.at(index).children) {
            m_areas[child].city = m_areas.at(index).name;
            m_areas[child].district = m_areas.at(child).name;
        }
    }
    // Cities lie where the listings of their name do; leaves scattered close by.
    for (SimArea &area : m_areas) {
        const SimCity city = simCityNamed(area.city);
        area.longitude = city.longitude;
        area.latitude = city.latitude;
        if (!area.district.isEmpty()) {
            SimRandom random(SimRandom::hashText(area.code));
            area.longitude += random.between(-0.08, 0.08);
            area.latitude += random.between(-0.06, 0.06);
        }
    }
}

const SimArea *SimAreas::byCode(const QString &code) const {
    const auto found = m_byCode.constFind(code);
    return found == m_byCode.constEnd() ? nullptr : &m_areas.at(*found);
}

const SimArea *SimAreas::byName(const QString &name) const {
    const auto found = m_byName.constFind(name);
    return found == m_byName.constEnd() ? nullptr : &m_areas.at(*found);
}

QList<const SimArea *> SimAreas::leavesOf(const SimArea &area) const {
    if (area.level == SimArea::Level::Leaf)
        return {&area};
    QList<const SimArea *> leaves;
    for (const int child : area.children)
        leaves += leavesOf(m_areas.at(child));
    return leaves;
}
