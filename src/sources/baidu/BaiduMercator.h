#pragma once

#include <QString>

// Converts Baidu Mercator coordinates (hundredths of a metre, as decimal texts)
// to Baidu longitude and latitude: "lng@lat", each rounded to six decimals,
// halves away from zero, written in the shortest form with "." whatever the
// locale. Throws std::invalid_argument when a text is not a finite number or the
// point lies so far out that it has no finite longitude and latitude.
QString convertMercator(const QString &x, const QString &y);
