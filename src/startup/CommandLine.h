#pragma once

#include "export/ExportCoordinates.h"
#include "export/ListingExport.h"

#include <QString>
#include <QStringList>
#include <optional>

// Options that start a run without clicking (scheduled runs, tests).
struct CommandLineOptions {
    bool headless = false;
    int source = 0;            // 1..7, 0 when not given; the last one when given more than once
    QList<int> checkedSources; // every --source given, in order (the health check takes several)
    QStringList cities;
    QStringList keywords;
    QString exclude;
    bool noLandline = false;
    bool contactOnly = false;
    bool noCounty = false;
    bool noSplit = false;
    std::optional<double> keyRate; // --key-rate
    std::optional<bool> dedupByPhone;
    QString key;
    QStringList services;           // NAME=URL
    bool simulate = false;          // every service from the bundled simulator
    QStringList exports;            // files
    bool checkSources = false;      // one small search per source, one line each
    std::optional<int> retryPauses; // pauses in a row before a refusing or silent service stops the run
    bool resume = false;            // take up the last run that left searches undone
    bool clear = false;             // empty the stored listings before the run
    QString reportFile;             // the run's summary as JSON
    std::optional<CoordinateOutput> coords; // coordinate columns in exports
    std::optional<CsvForm> csvFor;          // the form of CSV exports
    QString store;                          // a postgresql:// address; empty for app.ini's or dwz.db
    bool status = false;                    // print where the shared run stands and end
    bool join = false;                      // take part in the run the shared store holds (sets resume)
};

struct CommandLineParse {
    CommandLineOptions options;
    QString error;        // empty when the arguments are usable
    QStringList warnings; // usable, but to be told on standard error first
    bool helpRequested = false;
    QString helpText;
};

// Reads the program's arguments (the first one is the program itself).
CommandLineParse parseCommandLine(const QStringList &arguments);

// "A".."G" or "1".."7", any case; 0 for anything else.
int parseSourceName(const QString &text);
