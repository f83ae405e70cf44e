#include "util/GeoDatum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>

namespace {

using enum GeoDatum;

constexpr GeoDatum allDatums[] = {Wgs84, Gcj02, Bd09};

// Tolerances for published values. Those printed in full from the same formulas
// must agree to rounding noise; those printed to 8 decimals, or from inverses that
// stop at about 5e-7 degrees, are held to a microdegree (~0.1 m).
constexpr double inFull = 1e-9;
constexpr double rounded = 1e-6;
// The GCJ-02 inverse is iterated to convergence; the one-step inverse misses by
// 3e-7 to 2e-5 degrees at the cities below, so this bound tells the two apart.
constexpr double gcjInverseTolerance = 1e-7;
// Baidu's inverse formula is itself approximate (up to about 2e-6 degrees).
constexpr double bdInverseTolerance = 1e-5;

std::string describe(GeoPoint p) {
    std::ostringstream out;
    out.precision(17);
    out << "(" << p.longitude << ", " << p.latitude << ")";
    return out.str();
}

double maxDifference(GeoPoint a, GeoPoint b) {
    return std::max(std::abs(a.longitude - b.longitude), std::abs(a.latitude - b.latitude));
}

// Equal, or both NaN: an invalid point must come back exactly as it went in.
bool sameValue(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

struct ReferenceCase {
    const char *source;
    GeoDatum from;
    GeoDatum to;
    GeoPoint input;
    GeoPoint expected;
    double tolerance;
};

void PrintTo(const ReferenceCase &c, std::ostream *out) {
    *out << c.source << ": " << geoDatumName(c.from).toStdString() << " -> "
         << geoDatumName(c.to).toStdString() << " " << describe(c.input);
}

class PublishedValuesTest : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(PublishedValuesTest, MatchTheirOutputs) {
    const ReferenceCase &c = GetParam();
    const GeoPoint got = convertDatum(c.input, c.from, c.to);
    EXPECT_NEAR(got.longitude, c.expected.longitude, c.tolerance) << describe(got);
    EXPECT_NEAR(got.latitude, c.expected.latitude, c.tolerance) << describe(got);
}

// Inputs and outputs as (longitude, latitude); sources that print latitude first
// have been swapped.
// clang-format off
constexpr ReferenceCase publishedValues[] = {
    // wandergis/coordtransform, README.md and test/app.js (the "//result" block).
    {"coordtransform", Wgs84, Gcj02, {116.404, 39.915}, {116.41024449916938, 39.91640428150164}, inFull},
    {"coordtransform", Gcj02, Bd09,  {116.404, 39.915}, {116.41036949371029, 39.92133699351021}, inFull},
    {"coordtransform", Bd09,  Gcj02, {116.404, 39.915}, {116.39762729119315, 39.90865673957631}, inFull},
    // googollee/eviltransform, go/transform_test.go (same table in c/test.c and
    // javascript/test.js): Shanghai, Shenzhen and Beijing, forward and back.
    {"eviltransform", Wgs84, Gcj02, {121.5272106, 31.1774276}, {121.531541859215, 31.17530398364597}, inFull},
    {"eviltransform", Wgs84, Gcj02, {113.912316, 22.543847}, {113.9171764808363, 22.540796131694766}, inFull},
    {"eviltransform", Wgs84, Gcj02, {116.377817, 39.911954}, {116.38404722455657, 39.91334545536069}, inFull},
    {"eviltransform", Gcj02, Wgs84, {121.531541859215, 31.17530398364597}, {121.5272106, 31.1774276}, inFull},
    {"eviltransform", Gcj02, Wgs84, {113.9171764808363, 22.540796131694766}, {113.912316, 22.543847}, inFull},
    {"eviltransform", Gcj02, Wgs84, {116.38404722455657, 39.91334545536069}, {116.377817, 39.911954}, inFull},
    // hujiulong/gcoord, unit tests in test/unit/crs/ (the WGS84, GCJ02 and BD09 files)
    // and test/unit/transform: the point [123, 45] in every direction.
    {"gcoord", Wgs84, Gcj02, {123, 45}, {123.00607541, 45.00197815}, rounded},
    {"gcoord", Wgs84, Bd09,  {123, 45}, {123.0124491, 45.0083293},   rounded},
    {"gcoord", Gcj02, Wgs84, {123, 45}, {122.99395597, 44.99804071}, rounded},
    {"gcoord", Gcj02, Bd09,  {123, 45}, {123.00636499, 45.00636899}, rounded},
    {"gcoord", Bd09,  Gcj02, {123, 45}, {122.99363304, 44.99365430}, rounded},
    {"gcoord", Bd09,  Wgs84, {123, 45}, {122.98762210, 44.99171540}, rounded},
    // evil_transform Ruby gem 0.0.1, README on rubydoc.info: the to_MGS example.
    {"evil_transform gem", Wgs84, Gcj02, {116.359496, 39.909745}, {116.36569790916941, 39.911112866392486},
     inFull},
    // evil_transform Elixir package 0.2.0, hexdocs.pm EvilTransform.Convertor
    // examples; its gcjtowgs is the precise (iterated) inverse.
    {"evil_transform hex", Wgs84, Gcj02, {120.596931, 31.280844}, {120.60109998322247, 31.278648624428175},
     rounded},
    {"evil_transform hex", Gcj02, Wgs84, {114.1251447, 22.59414209}, {114.12004399199218, 22.59682824722656},
     rounded},
    {"evil_transform hex", Gcj02, Wgs84, {121.787113, 39.061111}, {121.78199886425783, 39.06008011621094},
     rounded},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Libraries, PublishedValuesTest, ::testing::ValuesIn(publishedValues));

struct City {
    const char *name;
    GeoPoint wgs84;
};

constexpr City cities[] = {
    {"Beijing", {116.3975, 39.9087}}, {"Shanghai", {121.4737, 31.2304}}, {"Guangzhou", {113.2644, 23.1291}},
    {"Urumqi", {87.6168, 43.8256}},   {"Harbin", {126.5350, 45.8038}},   {"Sanya", {109.5119, 18.2528}},
};

TEST(GeoDatumInverse, RoundTripsAcrossChina) {
    const std::pair<GeoDatum, double> shifted[] = {{Gcj02, gcjInverseTolerance}, {Bd09, bdInverseTolerance}};
    for (const auto &[datum, tolerance] : shifted) {
        for (const City &city : cities) {
            const GeoPoint there = convertDatum(city.wgs84, Wgs84, datum);
            // Several hundred metres: an identity conversion would pass the round trips below.
            EXPECT_GT(maxDifference(there, city.wgs84), 1e-3) << city.name << " " << describe(there);

            const GeoPoint back = convertDatum(there, datum, Wgs84);
            EXPECT_LT(maxDifference(back, city.wgs84), tolerance) << city.name << " " << describe(back);

            // The same point read in the other datum, taken to WGS-84 and shifted again.
            const GeoPoint again = convertDatum(convertDatum(city.wgs84, datum, Wgs84), Wgs84, datum);
            EXPECT_LT(maxDifference(again, city.wgs84), tolerance) << city.name << " " << describe(again);
        }
    }
}

TEST(GeoDatumChinaBox, LeavesPointsOutsideUnshifted) {
    const GeoPoint outside[] = {
        {-0.1276, 51.5072},   // London
        {-74.0060, 40.7128},  // New York
        {139.6917, 35.6895},  // Tokyo, east of 137.8347
        {151.2093, -33.8688}, // Sydney
        {37.6173, 55.7558},   // Moscow
        {71.99, 39.0},        // just west of the box
        {137.84, 35.0},       // just east of the box
        {110.0, 0.82},        // just south of the box
        {120.0, 55.83},       // just north of the box
    };
    for (const GeoPoint p : outside) {
        for (const auto &[from, to] : {std::pair{Wgs84, Gcj02}, std::pair{Gcj02, Wgs84}}) {
            const GeoPoint got = convertDatum(p, from, to);
            EXPECT_EQ(got.longitude, p.longitude) << describe(p);
            EXPECT_EQ(got.latitude, p.latitude) << describe(p);
        }
    }
}

TEST(GeoDatumChinaBox, ShiftsPointsJustInsideItsEdges) {
    const GeoPoint inside[] = {{72.01, 39.0}, {137.83, 35.0}, {110.0, 0.83}, {120.0, 55.82}};
    for (const GeoPoint p : inside) {
        EXPECT_GT(maxDifference(convertDatum(p, Wgs84, Gcj02), p), 1e-4) << describe(p);
        EXPECT_GT(maxDifference(convertDatum(p, Gcj02, Wgs84), p), 1e-4) << describe(p);
    }
}

TEST(GeoDatumChinaBox, Bd09FormulaAppliesEverywhere) {
    const GeoPoint london{-0.1276, 51.5072};
    const GeoPoint bd = convertDatum(london, Wgs84, Bd09);
    // Baidu's fixed offsets plus its small wobble terms.
    EXPECT_NEAR(bd.longitude - london.longitude, 0.0065, 5e-4) << describe(bd);
    EXPECT_NEAR(bd.latitude - london.latitude, 0.006, 5e-4) << describe(bd);
    EXPECT_LT(maxDifference(convertDatum(bd, Bd09, Wgs84), london), bdInverseTolerance);
}

TEST(GeoDatumConvert, SameDatumReturnsThePointAsItIs) {
    const GeoPoint shanghai{121.4737, 31.2304};
    for (const GeoDatum datum : allDatums) {
        const GeoPoint got = convertDatum(shanghai, datum, datum);
        EXPECT_EQ(got.longitude, shanghai.longitude) << geoDatumName(datum).toStdString();
        EXPECT_EQ(got.latitude, shanghai.latitude) << geoDatumName(datum).toStdString();
    }
}

TEST(GeoDatumConvert, InvalidPointsComeBackUnchanged) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    const GeoPoint invalid[] = {
        {nan, 31.0},   {121.0, nan},   {nan, nan},    {inf, 31.0},    {121.0, -inf},
        {121.0, 90.5}, {121.0, -91.0}, {180.5, 31.0}, {-181.0, 31.0},
    };
    for (const GeoPoint p : invalid) {
        for (const GeoDatum from : allDatums) {
            for (const GeoDatum to : allDatums) {
                const GeoPoint got = convertDatum(p, from, to);
                EXPECT_TRUE(sameValue(got.longitude, p.longitude) && sameValue(got.latitude, p.latitude))
                    << describe(p) << " " << geoDatumName(from).toStdString() << " -> "
                    << geoDatumName(to).toStdString() << " gave " << describe(got);
            }
        }
    }
}

TEST(GeoDatumConvert, ExtremeValidPointsGiveFiniteResults) {
    const GeoPoint extremes[] = {{180.0, 90.0}, {-180.0, -90.0}, {0.0, 0.0}, {-180.0, 90.0}, {180.0, -90.0}};
    for (const GeoPoint p : extremes) {
        for (const GeoDatum from : allDatums) {
            for (const GeoDatum to : allDatums) {
                const GeoPoint got = convertDatum(p, from, to);
                EXPECT_TRUE(std::isfinite(got.longitude) && std::isfinite(got.latitude))
                    << describe(p) << " gave " << describe(got);
            }
        }
    }
}

struct NameCase {
    GeoDatum datum;
    const char *name;
    const char *label;
};

constexpr NameCase names[] = {
    {Wgs84, "wgs84", "WGS-84"},
    {Gcj02, "gcj02", "GCJ-02"},
    {Bd09, "bd09", "BD-09"},
};

TEST(GeoDatumNames, NamesAndLabelsReadBack) {
    for (const NameCase &c : names) {
        EXPECT_EQ(geoDatumName(c.datum).toStdString(), c.name);
        EXPECT_EQ(geoDatumLabel(c.datum).toStdString(), c.label);
        EXPECT_EQ(parseGeoDatum(geoDatumName(c.datum)), c.datum) << c.name;
        EXPECT_EQ(parseGeoDatum(geoDatumLabel(c.datum)), c.datum) << c.label;
    }
}

TEST(GeoDatumNames, ParsingIgnoresCaseAndSurroundingBlanks) {
    const struct {
        QString text;
        GeoDatum datum;
    } cases[] = {
        {QStringLiteral("WGS84"), Wgs84},    {QStringLiteral("Gcj02"), Gcj02},
        {QStringLiteral("BD09"), Bd09},      {QStringLiteral("wgs-84"), Wgs84},
        {QStringLiteral("gCj-02"), Gcj02},   {QStringLiteral(" bd09\t"), Bd09},
        {QStringLiteral("\nGCJ02 "), Gcj02},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseGeoDatum(c.text), c.datum) << c.text.toStdString();
}

TEST(GeoDatumNames, RejectsOtherText) {
    const QString rejected[] = {
        QString(),
        QStringLiteral(" "),
        QStringLiteral("wgs"),
        QStringLiteral("wgs 84"),
        QStringLiteral("gcj2"),
        QStringLiteral("bd09ll"),
        QStringLiteral("bd09mc"),
        QStringLiteral("wgs84x"),
        QStringLiteral("epsg:4326"),
        QStringLiteral("百度"),
    };
    for (const QString &text : rejected)
        EXPECT_FALSE(parseGeoDatum(text).has_value()) << text.toStdString();
}

} // namespace
