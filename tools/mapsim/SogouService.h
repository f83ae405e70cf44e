#pragma once

#include "ListingGenerator.h"
#include "SimResultPage.h"
#include "SimService.h"

#include <atomic>

// The Sogou Maps home page at "/". It shows the current city in #cityBox, takes
// a search in #query with #map_submit and fills #searchResult: first
// "正在加载数据", then the div.rstOne items with #prepage / #nextpage links. The
// first page of a district search shows a div.morebtn instead, which opens the
// items when clicked.
//
// A search text without a trailing blank names a place: the page switches to
// that city and shows no results. "district keyword " searches the current
// city, "city district keyword " switches to the city and searches there. The
// page asks /sogou/search?q=TEXT&city=CITY&pn=N&all=0|1 for a JSON answer
// {city, label, html}.
//
// The page is always at /sogou/. Baidu's home page is at "/" too, so the Sogou
// page takes "/" over only in the home mode, for a simulator that stands in for
// Sogou.
//
// Modes, chosen with /sogou/mode?home=0|1&dollar=jquery|plain&stall=N (each
// optional; the answer is the mode in effect): whether the page is served at
// "/" under every host name, whether its own $ is jQuery-style or a plain element lookup without
// noConflict, and whether every Nth search submitted in a page stays on
// "正在加载数据" (0: none; its request is made, the answer is dropped).
class SogouService : public SimService {
public:
    QString name() const override { return QStringLiteral("sogou"); }
    QStringList paths() const override {
        return {QStringLiteral("/sogou/"), QStringLiteral("/sogou/search"), QStringLiteral("/sogou/mode")};
    }
    // The home page under the host name "localhost" lets one simulator serve
    // Sogou and Baidu, which both start at "/", side by side.
    bool handles(const SimRequest &request) const override {
        const bool home = m_home || request.host == QLatin1String("localhost");
        return (home && request.path == QLatin1String("/")) || paths().contains(request.path);
    }
    bool isPage(const SimRequest &request) const override {
        return request.path == QLatin1String("/") || request.path == QLatin1String("/sogou/");
    }
    SimAnswer answer(const SimRequest &request, const SimSettings &settings,
                     bool emptyResults) const override;
    std::optional<SimAnswer> faultAnswer(const SimRequest &request, const SimSettings &settings,
                                         const SimFaults &faults) const override;

    struct Search {
        QString city;          // the city the page shows afterwards
        bool cityOnly = false; // a place name: switch, no results
        SimQuery query;
    };
    // Reads a search text against the city the page currently shows.
    static Search searchOf(const QString &text, const QString &currentCity);
    // How #cityBox names a city: 北京市 -> 北京.
    static QString cityLabel(const QString &city);
    static QByteArray resultsFragment(const SimResultPage &page, const QString &district, bool showAll);

private:
    SimAnswer pageAnswer(bool loadingText = true) const;
    SimAnswer modeAnswer(const SimRequest &request) const;

    // The page modes; changed through /sogou/mode from any server thread.
    mutable std::atomic<bool> m_home{false};
    mutable std::atomic<bool> m_jqueryDollar{true};
    mutable std::atomic<int> m_stallEvery{0};
};
