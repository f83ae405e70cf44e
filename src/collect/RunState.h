#pragma once

#include "collect/SourceId.h"

#include <QString>
#include <QStringList>
#include <atomic>

// The state of a collection run, shared by the controller, the source drivers,
// the browser bridge and result intake. Only the GUI thread touches the plain
// members; the atomics are the values worker threads read or write. The names
// are the original design's; docs/glossary.md explains each.
struct RunState {
    int dituType = 3; // "ditu type": the source number, see SourceId
    int runStep = -2; // the step: RunStep codes, or a source's own (sources/SourceSteps.h)
    QString currentCity;
    QString currentDistrict;
    QString currentKeyword;
    QStringList cityList;
    QStringList keywordList;
    QStringList excludeList;
    QStringList searchAreaList;
    int sameContentCount = 0;
    int idleStepCount = 0;
    QString lastTitle;
    QString lastCheckedTitle;
    QString dataSourceLabel;

    // AMap
    qint32 amapPageIndex = 0;
    quint32 amapPageLoadTick = 0;
    QString amapAreaCity;
    QString amapAreaLng;
    QString amapAreaLat;
    qint32 lastWatchedStep = 0;
    QString lastResultCountText; // also used by the Tianditu watchdog

    // Tianditu
    int tianPageIndex = 0;

    // Sogou
    int sogouRetryCount = 0;

    // Tencent WebService: total reported by the service, written by its workers.
    std::atomic<int> tengxunTotal{0};

    // How many pauses in a row (after "too frequent" or no answer) a source
    // takes before it stops the run; the health check wants its verdict sooner.
    int pausesAllowedInRow = 8;

    // True while a run is active (the stop button is enabled). Workers check it
    // before every hand-over.
    std::atomic<bool> runActive{false};

    bool isSource(SourceId id) const { return dituType == sourceNumber(id); }
};
