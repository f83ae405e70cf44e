#pragma once

#include <QList>
#include <QString>
#include <optional>

struct SearchArea;

// One place of a Tencent WebService answer. x is the longitude and y the
// latitude, the order every other source hands over.
struct TencentPlace {
    QString title;
    QString tel;
    QString address;
    QString x;
    QString y;
};

// What one answer of the place search yields.
struct TencentPage {
    // The service's status when it is not 0 (the service said no), with its message.
    int status = 0;
    QString message;
    bool accepted = false;    // "query ok", JSON and a "data" member, or status 347 (no results)
    QString unreadable;       // why an answer with status 0 cannot be read
    std::optional<int> count; // the service's total for the query, when given
    QList<TencentPlace> places;
};

// The search address: base address, path, keyword, region, key, page (from 1),
// 20 places per page; percent-encoded.
QString tencentSearchUrl(const QString &baseUrl, const QString &region, const QString &keyword,
                         const QString &key, int pageIndex);

// The same search confined to a rectangle: boundary=rectangle(south,west,north,east).
QString tencentAreaSearchUrl(const QString &baseUrl, const SearchArea &area, const QString &keyword,
                             const QString &key, int pageIndex);

// Reads one answer; null elements of "data" are left out. An answer whose
// status is not 0 is a refusal: status and message, nothing else; but 347
// ("查询无结果") is the service's word for no results, an accepted empty page.
// Coordinates given as numbers or as decimal texts are read alike.
TencentPage parseTencentPage(const QString &body);

// text with every occurrence of the key parameter's value replaced by ***, for
// diagnostic lines.
QString maskTencentKey(const QString &text);
