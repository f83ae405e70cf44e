#pragma once

#include <QString>

// The scripts the AMap driver runs in its host page. They call the page's AMap
// JavaScript API and report through `app`. Texts pasted in are escaped as
// JavaScript string content; for ordinary text the scripts are exactly the
// fixed ones. webBase is the AMap web map base address of the listing links.

// City-wide search for keyword, result page pageIndex (from 1), 50 a page. Fewer
// than 800 results: each listing goes to app.setDataRow; 800 or more: step 5;
// anything else: step 20.
QString amapCitySearchScript(int pageIndex, const QString &city, const QString &keyword,
                             const QString &webBase);

// Business areas of city, each reported with app.setSearchArea; step 3 at once.
QString amapAreaSearchScript(const QString &city);

// Search within 6000 m of (lng, lat), result page pageIndex; only listings of
// areaCity are reported. An empty page or a failed answer sets step 3.
QString amapNearbySearchScript(int pageIndex, const QString &keyword, const QString &lng, const QString &lat,
                               const QString &areaCity, const QString &webBase);

// A coordinate pasted into a script as a number: the text itself when it is a
// plain decimal number, otherwise NaN, so page-made text never becomes code.
QString scriptNumber(const QString &text);

// How the scripts name their requests when they report an "error" answer:
// "city:PAGE", "area:PAGE", "areas:0".
inline constexpr char amapCityPhase[] = "city";
inline constexpr char amapAreaPhase[] = "area";
inline constexpr char amapAreasPhase[] = "areas";
