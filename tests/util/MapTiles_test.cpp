#include "util/MapTiles.h"
#include "util/SavedSettings.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(MapTiles, TheSettingsNameTheTilesOrTheDefaultIsUsed) {
    const MapTiles osm{QStringLiteral("https://tile.example.org/{z}/{x}/{y}.png"), GeoDatum::Wgs84, QString(),
                       QString()};
    const MapTiles lettered{QStringLiteral("https://{s}.tile.example.org/{z}/{x}/{y}.png"), GeoDatum::Gcj02,
                            QStringLiteral("abc"), QString()};
    const struct Case {
        const char *name;
        const char *tiles, *datum, *subdomains;
        MapTiles wanted;
        bool problem;
    } cases[] = {
        {"nothing set", "", "", "", defaultMapTiles(), false},
        {"an address in WGS-84", "https://tile.example.org/{z}/{x}/{y}.png", "wgs84", "", osm, false},
        {"a label for the datum, any case", "https://tile.example.org/{z}/{x}/{y}.png", " WGS-84 ", "", osm,
         false},
        {"{s} without subdomains", "https://{s}.tile.example.org/{z}/{x}/{y}.png", "", "", lettered, false},
        {"subdomains of its own",
         "https://{s}.tile.example.org/{z}/{x}/{y}.png",
         "gcj02",
         "1234",
         {lettered.urlTemplate, GeoDatum::Gcj02, QStringLiteral("1234"), QString()},
         false},
        {"no {y}", "https://tile.example.org/{z}/{x}.png", "wgs84", "", defaultMapTiles(), true},
        {"not a web address", "file:///tmp/{z}/{x}/{y}.png", "", "", defaultMapTiles(), true},
        {"Baidu's datum has no Web Mercator tiles", "https://tile.example.org/{z}/{x}/{y}.png", "bd09", "",
         defaultMapTiles(), true},
        {"an unknown datum", "https://tile.example.org/{z}/{x}/{y}.png", "cgcs", "", defaultMapTiles(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("app.ini"));
        {
            QSettings ini(file, QSettings::IniFormat);
            // As typed by hand, in any case.
            ini.setValue(QStringLiteral("Map/Tiles"), QString::fromUtf8(c.tiles));
            ini.setValue(QStringLiteral("map/tiledatum"), QString::fromUtf8(c.datum));
            ini.setValue(QStringLiteral("map/tileSubdomains"), QString::fromUtf8(c.subdomains));
        }
        QString problem;
        EXPECT_EQ(mapTilesFromSettings(readSavedSettings(file), &problem), c.wanted);
        EXPECT_EQ(!problem.isEmpty(), c.problem) << problem.toStdString();
    }
}

TEST(MapTiles, TheDefaultIsAnAddressInMainlandChinaInGcj02) {
    const MapTiles tiles = defaultMapTiles();
    EXPECT_EQ(tiles.datum, GeoDatum::Gcj02);
    for (const char *placeholder : {"{x}", "{y}", "{z}", "{s}"})
        EXPECT_TRUE(tiles.urlTemplate.contains(QLatin1String(placeholder))) << placeholder;
    EXPECT_FALSE(tiles.subdomains.isEmpty());
}

} // namespace
