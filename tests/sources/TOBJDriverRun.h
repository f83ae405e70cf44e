#pragma once

#include "RunHarness.h"

// A run on one page-driven source, for ticking its driver by hand: the current
// search is set directly, and the work list holds one further search, so a test
// sees whether the driver ended the current one. The page hands out a
// recognisable script library.
template <typename Driver> struct TOBJDriverRun : RunHarness {
    TOBJDriverRun()
        : driver(useDriver<Driver>()) {
        page.library = QStringLiteral("window.jqliteLoaded=true;");
        RunState &s = state();
        run.dbconn().addKeyword(s.dituType, {nextEntry}, {});
        s.currentCity = QStringLiteral("北京市");
        s.currentDistrict = QStringLiteral("朝阳区");
        s.currentKeyword = QStringLiteral("餐饮");
        s.runStep = 1;
        s.runActive = true; // a run is active
    }

    // The driver moved on to the queued search.
    bool searchEnded() { return state().currentCity == QStringLiteral("上海市"); }
    // A listing reaches intake, as app.setDataRow would hand it over.
    void listingArrives(const QString &title) {
        run.addRowToTable(title, QStringLiteral("13800138000"), QStringLiteral("路1号"), state().currentCity,
                          state().currentKeyword + u' ', {}, {}, {});
    }

    // Has the page turn a page on every tick (step pageTurned, as a read script
    // sets it) until the driver ends the search, or for three times the page
    // limit; the pages the driver let be read (back at step reading).
    template <typename Tick> int pagesReadUntilTheLimit(Tick tick, int pageTurned, int reading) {
        int pagesRead = 0;
        for (int ticks = 0; !searchEnded() && ticks < 3 * RunContext::maxPagesPerSearch; ++ticks) {
            state().runStep = pageTurned;
            tick();
            pagesRead += state().runStep == reading ? 1 : 0;
        }
        return pagesRead;
    }

    const QString nextEntry = QStringLiteral("上海市@@@浦东新区@@@酒店");
    Driver &driver;
};
