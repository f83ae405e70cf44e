#include "sources/amap/AmapSettings.h"

#include "util/IniSettings.h"
#include "util/SecretText.h"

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
    const QString key = set.isEmpty() ? fromFile("amapKey") : set;
    SecretText::remember(key);
    return key;
}

QString amapSecurityCode() {
    const QString &set = overrides().securityCode;
    const QString code = set.isEmpty() ? fromFile("amapSecurityCode") : set;
    SecretText::remember(code);
    return code;
}

void setOverride(const QString &key, const QString &securityCode) {
    overrides().key = key.trimmed();
    overrides().securityCode = securityCode.trimmed();
}

void setSettingsFile(const QString &path) {
    overrides().settingsFile = path;
}

} // namespace AmapSettings
