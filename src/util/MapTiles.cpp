#include "util/MapTiles.h"

#include "util/SavedSettings.h"

MapTiles defaultMapTiles() {
    return {QStringLiteral("https://webrd0{s}.is.autonavi.com/appmaptile?lang=zh_cn&size=1&scale=1&style=8"
                           "&x={x}&y={y}&z={z}"),
            GeoDatum::Gcj02, QStringLiteral("1234"), QStringLiteral("© 高德地图")};
}

QString simulatorTilePath() {
    return QStringLiteral("/_tiles/");
}

MapTiles simulatorMapTiles(const QString &baseUrl) {
    // Plain tiles carry no geography: drawn as GCJ-02, so that the listings
    // take the same conversion as on the default map.
    return {baseUrl + simulatorTilePath() + QStringLiteral("{z}/{x}/{y}.png"), GeoDatum::Gcj02, QString(),
            QStringLiteral("模拟地图")};
}

MapTiles mapTilesFromSettings(const SavedSettings &settings, QString *problem) {
    MapTiles tiles = defaultMapTiles();
    const QString url = settings.mapTiles.trimmed();
    if (url.isEmpty())
        return tiles;
    const bool placeholders = url.contains(QLatin1String("{x}")) && url.contains(QLatin1String("{y}")) &&
                              url.contains(QLatin1String("{z}"));
    const bool web = url.startsWith(QLatin1String("http://")) || url.startsWith(QLatin1String("https://"));
    if (!placeholders || !web) {
        if (problem)
            *problem = QStringLiteral("[map] tiles is not an http(s) address with {x}, {y} and {z}: ") + url;
        return tiles;
    }
    const QString datumText = settings.mapTileDatum.trimmed();
    const std::optional<GeoDatum> datum =
        datumText.isEmpty() ? std::optional<GeoDatum>(GeoDatum::Gcj02) : parseGeoDatum(datumText);
    if (!datum || *datum == GeoDatum::Bd09) {
        if (problem)
            *problem = QStringLiteral("[map] tileDatum must be wgs84 or gcj02: ") + datumText;
        return tiles;
    }
    tiles.urlTemplate = url;
    tiles.datum = *datum;
    tiles.subdomains = settings.mapTileSubdomains.trimmed();
    if (tiles.subdomains.isEmpty() && url.contains(QLatin1String("{s}")))
        tiles.subdomains = QStringLiteral("abc"); // what tile servers with {s} mostly use
    tiles.attribution = QString();
    return tiles;
}
