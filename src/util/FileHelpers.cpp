#include "util/FileHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool createDirIfMissing(const QString &path) {
    if (QFileInfo(path).isDir())
        return false;
    const QFileInfo info(path);
    QDir parent = info.absoluteDir();
    if (!parent.exists())
        return false;
    return parent.mkdir(info.fileName());
}

// Looks an entry up in a resource folder without regard to case.
static QString findResourceEntry(const QString &folder, const QString &name, QDir::Filters filters) {
    const QDir dir(folder);
    for (const QString &entry : dir.entryList(filters)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return {};
}

bool saveResourceToFile(const QString &name, const QString &type, const QString &fileName) {
    if (name.isEmpty() || type.isEmpty())
        return false;
    const QString typeFolder = findResourceEntry(QStringLiteral(":/"), type, QDir::Dirs);
    if (typeFolder.isEmpty())
        return false;
    const QString resourcePath = findResourceEntry(typeFolder, name, QDir::Files);
    if (resourcePath.isEmpty())
        return false;
    QFile resource(resourcePath);
    if (!resource.open(QIODevice::ReadOnly))
        return false;
    QFile out(fileName);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = resource.readAll();
    return out.write(bytes) == bytes.size() && out.flush();
}
