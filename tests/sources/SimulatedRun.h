#pragma once

#include "FakeRunView.h"
#include "ListingRows.h"
#include "SimServer.h"
#include "collect/RunController.h"
#include "sources/ServiceEndpoints.h"

#include <QTemporaryDir>
#include <QTest>

// A run of one JSON source against the in-process simulator, ticked by hand:
// started as the start button would, with the run timer stopped. The services
// point at the simulator while the object lives.
struct SimulatedRun {
    SimulatedRun(int source, const QStringList &simulatorArguments)
        : sim(simulatorArguments) {
        ServiceEndpoints::instance().setOverrideForAll(sim.baseUrl());
        run.dbconn().initDB();
        view.source = source;
        view.optCountyLevel = false;
    }
    ~SimulatedRun() { ServiceEndpoints::instance().clearOverrides(); }

    // Starts the run on cities and keywords (one a line) and takes the pacing over.
    void start(const QString &cities, const QString &keywords) {
        view.cityText = cities;
        view.keywordText = keywords;
        run.caijiClick();
        run.timer().stop();
    }
    bool running() const { return view.stopEnabled; }
    int requestCount() const { return int(sim.requestLog().size()); }
    QStringList stored() {
        run.store().flush();
        return storedListingRows(run.dbconn().databasePath());
    }

    SimServer sim;
    QTemporaryDir dir;
    FakeRunView view;
    FakePage page;
    RunController run{view, page, dir.filePath(QStringLiteral("dwz.db"))};
};
