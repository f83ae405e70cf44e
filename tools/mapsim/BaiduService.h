#pragma once

#include "SimService.h"

// The Baidu Maps home page and its search requests, both at "/".
//
// The page has #sole-input, #search-button and, once a search has results,
// an a[tid=toNextPage] link; it has no `$` of its own. Its script sends each
// search to "/?newmap=1&reqflag=pcmap&biz=1&from=webmap&da_par=direct&…": the
// first page with qt=s, da_src=searchBox.button, wd=TEXT and nn=0, the next-page
// link with qt=s, pn=N and nn=10·N, both with a t time stamp at the end.
// The text is "city district keyword " with blanks.
//
// A search answers {"result":{…},"content":[…]} ten to a page, each element with
// name, tel, addr, uid and Baidu Mercator x and y; with "result" first only when
// the text names no keyword.
class BaiduService : public SimService {
public:
    QString name() const override { return QStringLiteral("baidu"); }
    QStringList paths() const override { return {QStringLiteral("/")}; }
    bool isPage(const SimRequest &request) const override {
        return request.param(QStringLiteral("newmap")) != QLatin1String("1");
    }
    SimAnswer answer(const SimRequest &request, const SimSettings &settings,
                     bool emptyResults) const override;
    std::optional<SimAnswer> faultAnswer(const SimRequest &request, const SimSettings &settings,
                                         const SimFaults &faults) const override;

    static constexpr int pageSize = 10;
};
