#pragma once

#include "ListingRows.h"
#include "RunHarness.h"
#include "SimServer.h"

#include <QTest>

// A run of one JSON source against the in-process simulator, ticked by hand:
// started as the start button would, with the run timer stopped. The services
// point at the simulator while the object lives.
struct SimulatedRun : RunHarness {
    SimulatedRun(int source, const QStringList &simulatorArguments)
        : sim(simulatorArguments) {
        pointServicesAt(sim.baseUrl());
        view.source = source;
        view.optCountyLevel = false;
    }

    // Starts the run on cities and keywords (one a line) and takes the pacing over.
    void start(const QString &cities, const QString &keywords) {
        view.cityText = cities;
        view.keywordText = keywords;
        run.caijiClick(view.input());
        stopTimer();
    }
    int requestCount() const { return int(sim.requestLog().size()); }

    SimServer sim;
    // Scratch space beside the run's own folder.
    QTemporaryDir dir;
};
