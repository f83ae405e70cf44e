#pragma once

#include <QString>
#include <QStringList>

// The six-digit GB/T 2260 code of a place in the division list, for services
// that take an area by code. typedCity is the city as the user gave it
// (广州市, 北京, 广东省), shortName its short form (广州) for a looser match;
// district, when not empty, is a district or county of that city, named as
// the division list names it. Empty when the list does not hold the place.
//
// A city is found by its exact name on a province or prefecture line, then as
// one of the four municipalities, then by the first prefecture line that
// mentions the short name. A district is looked for among the lines of its
// city's code (the municipalities': their province's).
QString divisionCodeOf(const QString &typedCity, const QString &shortName, const QString &district,
                       const QStringList &lines);
