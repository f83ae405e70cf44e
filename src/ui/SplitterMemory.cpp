#include "ui/SplitterMemory.h"

#include <QSettings>
#include <QSplitter>

namespace {
QString entry(const QSplitter &splitter) {
    return QStringLiteral("splitters/") + splitter.objectName();
}
} // namespace

void SplitterMemory::restore(QWidget &window, const QString &iniFile) {
    const QSettings ini(iniFile, QSettings::IniFormat);
    for (QSplitter *splitter : window.findChildren<QSplitter *>()) {
        if (splitter->objectName().isEmpty())
            continue;
        // Nothing kept (an empty state) is refused and leaves the splitter as it is.
        splitter->restoreState(ini.value(entry(*splitter)).toByteArray());
    }
}

void SplitterMemory::save(const QWidget &window, const QString &iniFile) {
    QSettings ini(iniFile, QSettings::IniFormat);
    for (const QSplitter *splitter : window.findChildren<QSplitter *>()) {
        if (!splitter->objectName().isEmpty())
            ini.setValue(entry(*splitter), splitter->saveState());
    }
}
