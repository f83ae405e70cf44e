#include "BaiduCoordinates.h"

#include "sources/baidu/BaiduMercatorBands.h"

#include <cmath>

namespace {

using baidu_mercator::bandLimits;
using baidu_mercator::bands;

int bandOf(double metresY) {
    int band = 0;
    while (band < 5 && metresY < bandLimits[band])
        ++band;
    return band;
}

double latitudeAt(double metresY) {
    const double *c = bands[bandOf(metresY)];
    const double t = metresY / c[9];
    double latitude = 0;
    for (int power = 6; power >= 0; --power)
        latitude = latitude * t + c[2 + power];
    return latitude;
}

} // namespace

BaiduMercatorPoint baiduMercatorOf(double longitude, double latitude) {
    // The latitude grows with y: bisect for it.
    double low = 0;
    double high = 20000000;
    const double target = std::fabs(latitude);
    for (int step = 0; step < 80; ++step) {
        const double middle = (low + high) / 2;
        (latitudeAt(middle) < target ? low : high) = middle;
    }
    const double metresY = (low + high) / 2;
    const double *c = bands[bandOf(metresY)];
    const double metresX = (std::fabs(longitude) - c[0]) / c[1];
    return {std::llround(std::copysign(metresX * 100, longitude)),
            std::llround(std::copysign(metresY * 100, latitude))};
}
