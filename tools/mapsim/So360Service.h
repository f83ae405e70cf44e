#pragma once

#include "ListingGenerator.h"
#include "SimResultPage.h"
#include "SimService.h"

// The older 360 Maps page at /old. It has its own jQuery-style $, a search box
// #keywordTxt with #searchButton, and shows results as div.list_item_details
// (h4.list_item_title, p.list_item_address…, p.poi_address…) with a
// div.show-all-poi control and pager links in div.list_page, "下一页" among them.
// The page fetches each result page as an HTML fragment from
// /old/search?q=TEXT&pn=N, where TEXT is "city district keyword".
class So360Service : public SimService {
public:
    QString name() const override { return QStringLiteral("so360"); }
    QStringList paths() const override { return {QStringLiteral("/old"), QStringLiteral("/old/search")}; }
    bool isPage(const SimRequest &request) const override { return request.path == QLatin1String("/old"); }
    SimAnswer answer(const SimRequest &request, const SimSettings &settings,
                     bool emptyResults) const override;
    std::optional<SimAnswer> faultAnswer(const SimRequest &request, const SimSettings &settings,
                                         const SimFaults &faults) const override;

    // "city district keyword " with blanks; a city-wide search leaves two blanks
    // in a row.
    static SimQuery queryOfSearchText(const QString &searchText);
    static QByteArray resultsFragment(const SimResultPage &page);
};
