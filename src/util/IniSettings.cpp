#include "util/IniSettings.h"

#include <QSettings>
#include <QStringList>

QString iniKeyAsSpelled(const QSettings &ini, const QString &sectionAndKey) {
    if (ini.contains(sectionAndKey))
        return sectionAndKey;
    const QStringList keys = ini.allKeys();
    for (const QString &key : keys) {
        if (key.compare(sectionAndKey, Qt::CaseInsensitive) == 0)
            return key;
    }
    return sectionAndKey;
}

QString iniText(const QSettings &ini, const QString &sectionAndKey) {
    const QVariant value = ini.value(iniKeyAsSpelled(ini, sectionAndKey));
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}
