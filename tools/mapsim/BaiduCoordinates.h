#pragma once

#include <QtGlobal>

// Baidu Mercator coordinates in hundredths of a metre, as the Baidu search
// answers carry them, for a Baidu longitude and latitude. Worked out by
// inverting the published Mercator-to-longitude/latitude table, so a client
// that applies that table gets the point back to about a millionth of a degree.
struct BaiduMercatorPoint {
    qint64 x;
    qint64 y;
};
BaiduMercatorPoint baiduMercatorOf(double longitude, double latitude);
