#include "util/SavedSettings.h"

#include "util/IniSettings.h"

#include <QDir>
#include <QSettings>
#include <algorithm>

QString savedSettingsFile() {
    return QDir::current().filePath(QStringLiteral("app/app.ini"));
}

SavedSettings readSavedSettings(const QString &file) {
    const QSettings ini(file, QSettings::IniFormat);
    SavedSettings settings;
    bool numeric = false;
    const int rule = ini.value(iniKeyAsSpelled(ini, QStringLiteral("A/quchongType")), 1).toInt(&numeric);
    settings.dedupByPhone = numeric && rule != 1;
    settings.tencentKeys = iniText(ini, QStringLiteral("B/qqKey"));
    settings.tiandituKeys = iniText(ini, QStringLiteral("services/tiandituKeys")).trimmed();
    settings.coordinates = iniText(ini, QStringLiteral("export/coordinates"));
    settings.csvFor = iniText(ini, QStringLiteral("export/csvFor")).trimmed();
    settings.storeUrl = iniText(ini, QStringLiteral("store/url")).trimmed();
    settings.keyRateCap =
        std::max(0.0, iniText(ini, QStringLiteral("services/keyRate")).trimmed().toDouble());
    settings.mapTiles = iniText(ini, QStringLiteral("map/tiles")).trimmed();
    settings.mapTileDatum = iniText(ini, QStringLiteral("map/tileDatum")).trimmed();
    settings.mapTileSubdomains = iniText(ini, QStringLiteral("map/tileSubdomains")).trimmed();
    return settings;
}
