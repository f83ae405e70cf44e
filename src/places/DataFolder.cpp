#include "places/DataFolder.h"

#include "util/FileHelpers.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString storedDataFolder;

const QString programFolderName = QStringLiteral("Quorvant");

bool isExistingFolder(const QString &path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

#ifdef Q_OS_WIN
QString dataFolderBase() {
    const QString appData = qEnvironmentVariable("APPDATA");
    return isExistingFolder(appData) ? appData : QStringLiteral("C:");
}

QString joinFolder(const QString &base) {
    return base + QLatin1Char('\\') + programFolderName;
}
#else
QString dataFolderBase() {
    const QString xdgDataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (QDir::isAbsolutePath(xdgDataHome) && isExistingFolder(xdgDataHome))
        return QDir::cleanPath(xdgDataHome);
    // A fresh account may not have ~/.local/share yet; the base directory rules
    // say an application makes it before writing there.
    const QString fallback = QDir::homePath() + QStringLiteral("/.local/share");
    QDir().mkpath(fallback);
    return fallback;
}

QString joinFolder(const QString &base) {
    return QDir(base).filePath(programFolderName);
}
#endif

} // namespace

const QString &dataFolder() {
    return storedDataFolder;
}

void resolveDataFolder() {
    const QString folder = joinFolder(dataFolderBase());
    createDirIfMissing(folder);
    storedDataFolder = folder;
}
