#pragma once

#include "run/RunRequest.h"

#include <QString>
#include <QStringList>
#include <optional>

// What the user typed and ticked for a run, as the window's boxes hold it; the
// command line gives the same (its cities and keywords one a line). Turning it
// into a request is the same for both, so the same choices give the same run.
struct RunInput {
    SourceId source = SourceId::Amap;
    QString cityText;    // the city box: one a line, or separated by commas
    QString keywordText; // the keyword box
    QString excludeText; // the exclude box
    // Cities ticked in the city dialog, with their province ("广东省 广州市")
    // and by name alone ("广州市"); the source decides which it searches.
    QStringList tickedCities;
    QStringList tickedCityNames;
    IntakeOptions options;
    bool countyLevel = true;
    bool splitCutSearches = true;
    double keyRateCap = 0;        // requests a second a key may make at most; 0: as its service allows
    QHash<int, QStringList> keys; // by source number
    // Keys given for the run's source, whichever it turns out to be (--key):
    // a resumed run gives them to its stored source.
    QStringList keysForRunSource;
    int pausesAllowedInRow = 8;
    ResumeChoice resume = ResumeChoice::Ask;
};

// The request, or the messages that say why there is none (a box with more
// than 100 lines, no city, no keyword, a name the work list cannot hold).
struct RunInputResult {
    std::optional<RunRequest> request;
    QStringList messages;
};

RunInputResult requestFromInput(const RunInput &input);

// The cities of the run: the ticked ones in the source's form, then the typed
// ones ("initialise input city"). Nothing when the box holds more than 100 lines.
std::optional<QStringList> initInputCity(const RunInput &input);
// The keywords, trimmed ("initialise input keyword"). Nothing when the box holds
// more than 100 lines.
std::optional<QStringList> initInputKeyword(const QString &keywordText);

// The first city or keyword that would not survive the "@@@" join of a
// work-list entry; a null text when all of them do.
QString firstUnsplittableInput(const QStringList &cities, const QStringList &keywords);
