#include "BaiduCoordinates.h"

#include <cmath>

namespace {

constexpr double bandLimits[6] = {12890594.86, 8362377.87, 5591021, 3481989.83, 1678043.12, 0};
constexpr double bands[6][10] = {
    {1.410526172116255e-08, 8.98305509648872e-06, -1.9939833816331, 200.9824383106796, -187.2403703815547,
     91.6087516669843, -23.38765649603339, 2.57121317296198, -0.03801003308653, 17337981.2},
    {-7.435856389565537e-09, 8.983055097726239e-06, -0.78625201886289, 96.32687599759846, -1.85204757529826,
     -59.36935905485877, 47.40033549296737, -16.50741931063887, 2.28786674699375, 10260144.86},
    {-3.030883460898826e-08, 8.98305509983578e-06, 0.30071316287616, 59.74293618442277, 7.357984074871,
     -25.38371002664745, 13.45380521110908, -3.29883767235584, 0.32710905363475, 6856817.37},
    {-1.981981304930552e-08, 8.983055099779535e-06, 0.03278182852591, 40.31678527705744, 0.65659298677277,
     -4.44255534477492, 0.85341911805263, 0.12923347998204, -0.04625736007561, 4482777.06},
    {3.09191371068437e-09, 8.983055096812155e-06, 6.995724062e-05, 23.10934304144901, -0.00023663490511,
     -0.6321817810242, -0.00663494467273, 0.03430082397953, -0.00466043876332, 2555164.4},
    {2.890871144776878e-09, 8.983055095805407e-06, -3.068298e-08, 7.47137025468032, -3.53937994e-06,
     -0.02145144861037, -1.234426596e-05, 0.00010322952773, -3.23890364e-06, 826088.5},
};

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
