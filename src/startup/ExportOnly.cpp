#include "startup/ExportOnly.h"

#include "startup/HeadlessRunner.h"
#include "store/DBconn.h"
#include "run/StoreOpening.h"

#include "util/IniSettings.h"

#include <QDir>
#include <QSettings>
#include <exception>

int exportWithoutRun(const QStringList &files, std::optional<CoordinateOutput> coords) {
    if (!coords) {
        const QSettings ini(QDir::current().filePath(QStringLiteral("app/app.ini")), QSettings::IniFormat);
        coords = parseCoordinateOutput(iniText(ini, QStringLiteral("export/coordinates")));
    }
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
    return HeadlessRunner::exportAll(dbconn.databasePath(), files, ExportOptions{coords});
}
