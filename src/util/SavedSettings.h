#pragma once

#include <QString>

// The settings app/app.ini carries from one start to the next, as the settings
// dialog saves them; a headless run reads them without any dialog.
struct SavedSettings {
    bool dedupByPhone = false; // [A] quchongType: 1 whole listing (the default), 2 phone numbers
    QString tencentKeys;       // [B] qqKey
    QString tiandituKeys;      // [services] tiandituKeys
    QString coordinates;       // [export] coordinates: the coordinate columns of exports, empty for none
    QString csvFor;            // [export] csvFor: spreadsheet (the default) or import, the CSV's form
    QString storeUrl;      // [store] url: a PostgreSQL database shared by several machines; empty for dwz.db
    double keyRateCap = 0; // [services] keyRate: requests a second a key may make at most; 0: as allowed
    QString mapTiles;      // [map] tiles: the map view's tile address, empty for the default
    QString mapTileDatum;  // [map] tileDatum: wgs84 or gcj02 (the default), the tiles' datum
    QString mapTileSubdomains; // [map] tileSubdomains: what {s} in the address takes
};

// app/app.ini under the working folder.
QString savedSettingsFile();
// The file's settings; defaults for what it does not hold.
SavedSettings readSavedSettings(const QString &file = savedSettingsFile());
