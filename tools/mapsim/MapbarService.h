#pragma once

#include "ListingGenerator.h"
#include "SimResultPage.h"
#include "SimService.h"

// Mapbar's search page at /search/. It reads "#c=CITY&k=QUERY&pn=N…" from the
// address's fragment, when it loads and whenever the fragment changes, and
// shows the results as #olResult li items (two "h2 a" links: the title and the
// detail page; two "p": address and phone) with pager links in div#pnBar, ">"
// for the next page, which moves pn on in the fragment. Each page comes as an
// HTML fragment from /search/list?c=CITY&k=QUERY&pn=N.
class MapbarService : public SimService {
public:
    QString name() const override { return QStringLiteral("mapbar"); }
    QStringList paths() const override {
        return {QStringLiteral("/search/"), QStringLiteral("/search/list")};
    }
    bool isPage(const SimRequest &request) const override {
        return request.path == QLatin1String("/search/");
    }
    SimAnswer answer(const SimRequest &request, const SimSettings &settings,
                     bool emptyResults) const override;
    std::optional<SimAnswer> faultAnswer(const SimRequest &request, const SimSettings &settings,
                                         const SimFaults &faults) const override;

    // The query is the district immediately followed by the keyword, or the
    // keyword alone: a leading name ending in 区, 县 or 旗 is taken as the district.
    static SimQuery queryOf(const QString &city, const QString &query);
    static QByteArray resultsFragment(const SimResultPage &page);
};
