#include "sources/baidu/BaiduMercator.h"

#include "sources/baidu/BaiduMercatorBands.h"

#include <QLocale>

#include <array>
#include <cmath>
#include <stdexcept>

namespace {

using baidu_mercator::bandLimits;
using baidu_mercator::bands;

// "inf", "nan" and values too big for a double read as numbers, but are no coordinates.
double readNumber(const QString &text) {
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        throw std::invalid_argument("coordinate is not a number");
    return value;
}

// Six decimals, halves away from zero.
double roundToMicro(double value) {
    const double micro = 1e-6;
    const double scaled = value / micro;
    return micro * std::trunc(value < 0 ? scaled - 0.5 : scaled + 0.5);
}

QString numberText(double value) {
    return QString::number(value, 'g', 15);
}

} // namespace

QString convertMercator(const QString &x, const QString &y) {
    const double xValue = readNumber(x);
    const double yValue = readNumber(y);
    const double metresX = std::fabs(xValue) / 100;
    const double metresY = std::fabs(yValue) / 100;

    std::size_t band = 0;
    while (band + 1 < bandLimits.size() && metresY < bandLimits[band])
        ++band;
    const double *c = bands[band];

    double longitude = c[0] + c[1] * metresX;
    const double t = metresY / c[9];
    double latitude = c[2] + c[3] * t + c[4] * t * t + c[5] * std::pow(t, 3) + c[6] * std::pow(t, 4) +
                      c[7] * std::pow(t, 5) + c[8] * std::pow(t, 6);
    if (xValue < 0)
        longitude = -longitude;
    if (yValue < 0)
        latitude = -latitude;
    // Far outside the map the polynomial (or the rounding) overflows; such a point has no position.
    longitude = roundToMicro(longitude);
    latitude = roundToMicro(latitude);
    if (!std::isfinite(longitude) || !std::isfinite(latitude))
        throw std::invalid_argument("coordinate out of range");
    return numberText(longitude) + QLatin1Char('@') + numberText(latitude);
}
