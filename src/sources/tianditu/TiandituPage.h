#pragma once

#include <QList>
#include <QString>

// One point of interest of a Tianditu answer, as its texts stand (untrimmed).
// The coordinates stay empty unless "lonlat" splits into exactly two pieces
// (see splitLonLat).
struct TiandituPoi {
    QString name;
    QString phone;
    QString address;
    QString longitude;
    QString latitude;
};

// The query address of one page: the service's base address, path /data/qpoi,
// the search JSON in postStr, URL-encoded and ready to send.
QString tiandituQueryUrl(const QString &baseUrl, const QString &searchText, int start, int count);

// The pois of one answer in array order, JSON null elements left out. An empty
// list when the text is not JSON or has no non-empty "pois" array.
QList<TiandituPoi> parseTiandituPois(const QString &body);

// One answer of the keyless search: its pois, or why it cannot be read (not
// a JSON object, cut off, nested past reading, a "pois" that is no list). An
// object without "pois" is read as a page without listings.
struct TiandituPoiPage {
    QString unreadable; // empty when the answer could be read
    int infocode = 0;   // status.infocode, 0 when the answer gives none
    QList<TiandituPoi> pois;
};
TiandituPoiPage readTiandituPoiPage(const QString &body);

// Longitude and latitude from "lng,lat", or from "lng lat", where a double
// blank counts as one, once. False (and nothing set) unless exactly two pieces
// result.
bool splitLonLat(const QString &lonlat, QString *longitude, QString *latitude);
