#pragma once

#include <QString>
#include <QStringList>

// Where a simulated city lies and what its places are called.
struct SimCity {
    QString name;     // as users type it, e.g. 广州市
    double longitude; // centre
    double latitude;
    QString areaCode; // landline prefix, e.g. 020
    QStringList districts;
};

// The major cities the simulator knows by name. Any other city gets a centre,
// area code and districts derived from its name, so every query still answers.
SimCity simCityNamed(const QString &name);

// Whether the city is one of the major cities, whose centre is its own.
bool simCityIsKnown(const QString &name);

// Splits a region text such as 北京市朝阳区 into city and district.
void splitRegion(const QString &region, QString *city, QString *district);

// Road names used in simulated addresses.
const QStringList &simRoadNames();
