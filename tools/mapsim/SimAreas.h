#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// One administrative division of the list the program bundles
// (resources/core/cityarea.txt), as the Tianditu place search knows it.
struct SimArea {
    // Province: a province or autonomous region. City: a prefecture with
    // districts or counties of its own, or one of the four municipalities.
    // Leaf: a district or county, or a city without any (东莞市, 仙桃市).
    enum class Level { Province, City, Leaf };

    QString code; // six digits
    QString name;
    Level level = Level::Leaf;
    QString province; // the province or municipality it lies in
    // The search a leaf's listings come from, so every service shows the
    // same ones: the city it belongs to and its own name; a leaf that is a
    // city itself has no district.
    QString city;
    QString district;
    double longitude = 0;
    double latitude = 0;
    QList<int> children; // indexes of the areas directly under it, in code order
};

class SimAreas {
public:
    // The division list built into the simulator.
    static const SimAreas &bundled();
    // Division lines "<code> <name>", in code order.
    explicit SimAreas(const QStringList &lines);

    const SimArea &at(int index) const { return m_areas.at(index); }
    qsizetype size() const { return m_areas.size(); }
    // By six-digit code or by exact name (the first in code order); null when unknown.
    const SimArea *byCode(const QString &code) const;
    const SimArea *byName(const QString &name) const;
    // The leaves a search of the area goes through, in code order.
    QList<const SimArea *> leavesOf(const SimArea &area) const;

private:
    QList<SimArea> m_areas;
    QHash<QString, int> m_byCode;
    QHash<QString, int> m_byName;
};
