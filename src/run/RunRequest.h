#pragma once

#include "collect/ResultIntake.h"
#include "collect/SourceId.h"

#include <QHash>
#include <QString>
#include <QStringList>

// Whether a start takes up the run the store still holds unfinished.
enum class ResumeChoice {
    Ask,    // ask the user (the window's start button)
    Resume, // take it up without asking (--resume)
    Afresh, // start afresh; the unfinished searches are dropped
};

// What a run is started with: the window builds it from its controls when
// 开始采集 is clicked, the command line from its options, and the stored run
// parameters are its saved form. Cities and keywords are as the run searches
// them (see RunInput); the keys are per keyed source, so that a resumed run of
// another source still finds its own.
struct RunRequest {
    SourceId source = SourceId::Amap;
    QStringList cities;
    QStringList keywords;
    QStringList excludeWords;
    IntakeOptions options;
    bool countyLevel = true; // "采集到县级": districts and counties, not only districts
    // A search the service serves only the first results of is split by area
    // until every part is served whole; off for a quick sample of each search.
    bool splitCutSearches = true;
    // Requests per second a key may make at most, below what its service
    // allows; 0 for as fast as the service allows.
    double keyRateCap = 0;
    QHash<int, QStringList> keys; // by source number
    int pausesAllowedInRow = 8;
    ResumeChoice resume = ResumeChoice::Ask;

    QStringList keysOf(SourceId id) const { return keys.value(sourceNumber(id)); }
    void setKeys(SourceId id, const QStringList &list) { keys.insert(sourceNumber(id), list); }

    bool operator==(const RunRequest &) const = default;
};
