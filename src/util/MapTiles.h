#pragma once

#include "util/GeoDatum.h"

#include <QString>

struct SavedSettings;

// Where the map view's background comes from: a tile address with {z}, {x},
// {y} (and {s} for one of the subdomains), and the datum the tiles are drawn
// in, into which every listing is converted before it is placed. Web Mercator
// tiles come in WGS-84 (OpenStreetMap and the like) or GCJ-02 (the maps
// published in mainland China); Baidu's tiles have a grid of their own and
// cannot be used.
struct MapTiles {
    QString urlTemplate;
    GeoDatum datum = GeoDatum::Gcj02;
    QString subdomains; // the letters {s} takes in turn; empty when the address has none
    QString attribution;

    friend bool operator==(const MapTiles &, const MapTiles &) = default;
};

// AutoNavi's public road map (GCJ-02), readable in mainland China without a key.
MapTiles defaultMapTiles();

// The simulator's plain tiles at its base address ("http://127.0.0.1:PORT").
MapTiles simulatorMapTiles(const QString &baseUrl);
// The path under which the simulator serves them.
QString simulatorTilePath();

// [map] tiles, tileDatum and tileSubdomains of app/app.ini; the default for
// what is not set. An address without {x}, {y} and {z}, or a datum other than
// wgs84 or gcj02, is not used (why is written to *problem when given).
MapTiles mapTilesFromSettings(const SavedSettings &settings, QString *problem = nullptr);
