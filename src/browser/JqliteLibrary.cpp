#include "browser/JqliteLibrary.h"

#include "util/MemoLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

QString jqlitePath(const QString &workingFolder, const QString &programFolder) {
    const QString candidates[] = {
        QDir(workingFolder).filePath(QStringLiteral("libs/jqlite")),
        QDir(workingFolder).filePath(QStringLiteral("jqlite")),
        QDir(programFolder).filePath(QStringLiteral("jqlite")),
    };
    for (const QString &path : candidates) {
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

std::optional<QString> readJoinedLines(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QTextStream in(&file);
    QString joined;
    QString line;
    while (in.readLineInto(&line))
        joined += line;
    return joined;
}

std::optional<QString> readJqlite() {
    const QString path = jqlitePath(QDir::currentPath(), QCoreApplication::applicationDirPath());
    std::optional<QString> text = path.isEmpty() ? std::nullopt : readJoinedLines(path);
    if (!text)
        addMemoLog(QStringLiteral("jqlite: no readable library file, injection skipped"), 2);
    return text;
}
