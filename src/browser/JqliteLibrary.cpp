#include "browser/JqliteLibrary.h"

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
    // An installation fault, not a page's: worth a warning even with diagnostics off.
    if (!text) {
        qWarning("jqlite: no readable library file in libs/, the working folder or beside the program");
        return text;
    }
    return *text + QLatin1Char('\n') + realLinkClicks();
}

QString realLinkClicks() {
    return QStringLiteral(
        "(function(){var click=window.jQuery&&jQuery.event&&jQuery.event.special&&jQuery.event.special.click;"
        "if(!click||!click._default)return;var original=click._default;"
        "click._default=function(event){var target=event.target;"
        "if(target&&target.nodeName&&target.nodeName.toLowerCase()==='a')return false;"
        "return original.apply(this,arguments);};})();");
}
