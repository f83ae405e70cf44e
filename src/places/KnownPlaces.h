#pragma once

#include <QString>
#include <QStringList>

// The typed cities that name no province, city, district or county of the
// division list, in the order given: most often a keyword typed into the city
// box. A city is known by its full name (广州市, 海淀区), without its suffix
// (广州), with its province in front (广东省 广州市, 湖北武汉市). Nothing when
// the list is empty: without it nothing can be judged.
QStringList unknownPlaces(const QStringList &cities, const QStringList &divisionLines);

// "酒店 不是已知的城市或区县…", asking whether to go on.
QString unknownPlacesQuestion(const QStringList &unknown);
