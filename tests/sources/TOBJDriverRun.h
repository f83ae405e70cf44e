#pragma once

#include "FakeRunView.h"
#include "collect/RunController.h"

#include <QTemporaryDir>

// A page that also hands out a recognisable script library.
class LibraryPage : public FakePage {
public:
    QString library = QStringLiteral("window.jqliteLoaded=true;");
    QString readJqlite() override { return library; }
};

// A run on one page-driven source, for ticking a driver by hand: the current
// search is set directly, and the work list holds one further search, so a test
// sees whether the driver ended the current one.
struct TOBJDriverRun {
    explicit TOBJDriverRun(int source) {
        run.dbconn().initDB();
        run.dbconn().addKeyword(source, {nextEntry}, {});
        RunState &s = run.state();
        s.dituType = source;
        s.currentCity = QStringLiteral("北京市");
        s.currentDistrict = QStringLiteral("朝阳区");
        s.currentKeyword = QStringLiteral("餐饮");
        s.runStep = 1;
        view.stopEnabled = true; // a run is active
    }

    RunState &state() { return run.state(); }
    // The driver moved on to the queued search.
    bool searchEnded() { return run.state().currentCity == QStringLiteral("上海市"); }
    // A listing reaches intake, as app.setDataRow would hand it over.
    void listingArrives(const QString &title) {
        run.addRowToTable(title, QStringLiteral("13800138000"), QStringLiteral("路1号"), state().currentCity,
                          state().currentKeyword + u' ', {}, {}, {});
    }

    const QString nextEntry = QStringLiteral("上海市@@@浦东新区@@@酒店");
    QTemporaryDir dir;
    FakeRunView view;
    LibraryPage page;
    RunController run{view, page, dir.filePath(QStringLiteral("dwz.db"))};
};
