#pragma once

#include <QString>
#include <QStringList>

// Names of the districts and counties under a city, in the order of the division
// list lines, without their codes and without "市辖区" entries. cityName is a short
// city name such as "北京", "北京市" or "广州市". Without allLevels only names
// ending in 区 are kept. Empty when the list does not hold the city.
//
// The four municipalities take the lines of their own district prefix (so 重庆市
// gives its districts but not its counties). Any other name picks the first
// prefecture-level line that mentions it and takes the run of lines after it that
// share its four-digit prefix.
QStringList getDistrictsOfCity(const QString &cityName, const QStringList &lines, bool allLevels);

// The name to look a typed city up by: the typed name itself when the list has
// a prefecture-level line of exactly that name, shortName otherwise. A
// four-character city such as 嘉峪关市 shortens to 关市, which would find 韶关市
// first.
QString districtLookupName(const QString &typedCity, const QString &shortName, const QStringList &lines);
