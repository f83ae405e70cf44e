#include "sources/amap/AmapSettings.h"

#include "util/IniSettings.h"

#include <QDir>
#include <QSettings>

namespace {

struct Overrides {
    QString key;
    QString securityCode;
    QString settingsFile;
};

Overrides &overrides() {
    static Overrides values;
    return values;
}

QString fromFile(const char *name) {
    const QString file = overrides().settingsFile.isEmpty()
                             ? QDir::current().filePath(QStringLiteral("app/app.ini"))
                             : overrides().settingsFile;
    const QSettings settings(file, QSettings::IniFormat);
    return iniText(settings, QStringLiteral("services/") + QLatin1String(name)).trimmed();
}

} // namespace

namespace AmapSettings {

QString amapKey() {
    const QString &set = overrides().key;
    return set.isEmpty() ? fromFile("amapKey") : set;
}

QString amapSecurityCode() {
    const QString &set = overrides().securityCode;
    return set.isEmpty() ? fromFile("amapSecurityCode") : set;
}

void setOverride(const QString &key, const QString &securityCode) {
    overrides().key = key.trimmed();
    overrides().securityCode = securityCode.trimmed();
}

void setSettingsFile(const QString &path) {
    overrides().settingsFile = path;
}

} // namespace AmapSettings
