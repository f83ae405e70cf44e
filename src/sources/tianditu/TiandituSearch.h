#pragma once

#include "sources/tianditu/TiandituPage.h"

#include <QList>

struct SearchArea;
#include <QString>

// Tianditu's documented place search (地名搜索 V2.0, GET <api>/v2/search), the
// one a key opens; what was found about it and where: docs/tianditu.md.

// The service pages through at most this far into one area's results:
// start and count each run to 300.
inline constexpr int tiandituMaxStart = 300;
inline constexpr int tiandituMaxCount = 300;
// The answer for a start or count beyond those bounds.
inline constexpr int tiandituOutOfRangeInfocode = 2007;
// What one area's (or rectangle's) search serves at most.
inline constexpr int tiandituServedPerArea = tiandituMaxStart + tiandituMaxCount;

// One area of a statistics answer: where the keyword has results, and how many.
struct TiandituArea {
    QString code; // the nine-digit form, "156" and the GB/T 2260 code
    QString name;
    qint64 count = 0;
};

// What an answer holds. The refusals (HTTP 403/418/429, an infocode other
// than 1000) are told by tiandituRefusal() first.
struct TiandituAnswer {
    enum Kind { Points = 1, Statistics = 2, Area = 3 };
    bool valid = false; // the body is a JSON object; a cut-off answer is not
    int resultType = 0; // 1 points, 2 statistics, 3 an administrative area, 4 and 5 others
    int infocode = 0;   // status.infocode; 0 when the answer has none
    qint64 count = 0;   // all results of the search, not just this page
    QList<TiandituPoi> pois;
    QList<TiandituArea> areas; // statistics: the areas with results
    QString areaName;          // an area answer: the area the keyword named
};

// "156" and the six-digit code.
QString tiandituAreaCode(const QString &divisionCode);

// True when area (nine digits) lies strictly inside outer by their codes: a
// city or district of a province, a district of a city; nothing lies inside a
// district. A statistics answer is followed only into such areas, so that the
// areas of one search form a tree of at most three levels: an answer that
// named other places would otherwise lead the search on for ever.
bool tiandituAreaWithin(const QString &area, const QString &outer);

// The address of one request: an area search (queryType 12) for keyword within
// areaCode (nine digits), results start..start+count, with detailed points.
// URL-encoded and ready to send.
QString tiandituSearchUrl(const QString &baseUrl, const QString &keyword, const QString &areaCode, int start,
                          int count, const QString &key);

// The view search (视野内搜索, queryType 2) of the same keyword within a
// rectangle: mapBound "west,south,east,north", at a city's zoom level.
QString tiandituViewSearchUrl(const QString &baseUrl, const QString &keyword, const SearchArea &area,
                              int start, int count, const QString &key);

TiandituAnswer parseTiandituAnswer(const QString &body);
