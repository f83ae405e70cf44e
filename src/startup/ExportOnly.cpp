#include "startup/ExportOnly.h"

#include "run/StoreOpening.h"
#include "startup/HeadlessRunner.h"
#include "store/DBconn.h"

#include "util/SavedSettings.h"

#include <exception>

ExportOptions exportOptionsOrSaved(std::optional<CoordinateOutput> coords, std::optional<CsvForm> csvFor) {
    if (!coords || !csvFor) {
        const SavedSettings saved = readSavedSettings();
        if (!coords)
            coords = parseCoordinateOutput(saved.coordinates);
        if (!csvFor)
            csvFor = parseCsvForm(saved.csvFor);
    }
    return ExportOptions{coords, csvFor.value_or(CsvForm::Spreadsheet)};
}

int exportWithoutRun(const QStringList &files, std::optional<CoordinateOutput> coords,
                     std::optional<CsvForm> csvFor) {
    const ExportOptions options = exportOptionsOrSaved(coords, csvFor);
    DBconn dbconn(defaultDatabasePath());
    // The same start-up check as the window's: a dwz.db that is there but cannot
    // be used is reported and left exactly as found.
    try {
        dbconn.initDB();
    } catch (const std::exception &e) {
        printLine(QStringLiteral("错误：") +
                  databaseUnusableText(dbconn.databasePath(), QString::fromUtf8(e.what())));
        return 1;
    }
    return HeadlessRunner::exportAll(dbconn.databasePath(), files, options);
}
