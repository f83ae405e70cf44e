#include "startup/ExportOnly.h"

#include "run/StoreOpening.h"
#include "startup/HeadlessRunner.h"
#include "store/RunStore.h"
#include "store/StoreAddress.h"
#include "store/StoreException.h"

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
    const std::unique_ptr<RunStore> store = makeRunStore(storeAddress());
    // The same start-up check as the window's: a dwz.db that is there but cannot
    // be used is reported and left exactly as found.
    try {
        store->initDB();
    } catch (const StoreException &e) {
        if (store->isShared()) {
            printLine(QStringLiteral("错误：") + sharedStoreProblemText(store->shownAddress(), e));
            return 2;
        }
        printLine(QStringLiteral("错误：") +
                  databaseUnusableText(store->address(), QString::fromUtf8(e.what())));
        return 1;
    } catch (const std::exception &e) {
        printLine(QStringLiteral("错误：") +
                  databaseUnusableText(store->address(), QString::fromUtf8(e.what())));
        return 1;
    }
    return HeadlessRunner::exportAll(store->address(), files, options);
}
