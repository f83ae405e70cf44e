#pragma once

#include "collect/SourceId.h"
#include "places/SearchArea.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <optional>

// What a source driver, the browser bridge and result intake share of the
// search in progress. Only the GUI thread touches the plain members; the atomic
// is what worker threads read. A driver keeps what only it needs (page numbers,
// retry counts) in itself. The names are the original design's;
// docs/glossary.md explains each.
struct RunState {
    int dituType = 3; // "ditu type": the source number, see SourceId
    int runStep = -2; // the step: RunStep codes, or a source's own (its folder's Steps header)
    QString currentCity;
    QString currentDistrict;
    QString currentKeyword;
    // The part of the place the current search is confined to, when it is a
    // part of a search the service cut short; nothing for the whole place.
    std::optional<SearchArea> currentArea;
    QStringList excludeList;
    QStringList searchAreaList;
    int sameContentCount = 0;
    int idleStepCount = 0;
    QString lastTitle;
    QString lastCheckedTitle;
    QString dataSourceLabel;

    // How many pauses in a row (after "too frequent" or no answer) a source
    // takes before it stops the run; the health check wants its verdict sooner.
    int pausesAllowedInRow = 8;

    // True while a run is active. Workers check it before every hand-over.
    std::atomic<bool> runActive{false};

    bool isSource(SourceId id) const { return dituType == sourceNumber(id); }
};
