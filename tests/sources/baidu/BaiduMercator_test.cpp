#include "sources/baidu/BaiduMercator.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Reference values worked out separately from the conversion table, one point in
// each latitude band and on both sides of two band limits.
TEST(BaiduMercator, ConvertsInEveryBand) {
    struct Case {
        const char *x;
        const char *y;
        const char *expected;
    };
    const Case cases[] = {
        {"1295816097", "1300000000", "116.403874@75.263079"}, // band 0
        {"1295816097", "900000000", "116.403874@62.746456"},  // band 1
        {"1295816097", "600000000", "116.403874@47.547044"},  // band 2
        {"1295816097", "482594752", "116.403874@39.915164"},  // band 3, Beijing
        {"1260000000", "250000000", "113.186494@22.038742"},  // band 4
        {"1260000000", "100000000", "113.186494@9.006448"},   // band 5
        {"-1295816097", "-482594752", "-116.403874@-39.915164"},
        {"0", "0", "0@0"},
        {"1295816097.00", "482594752.0", "116.403874@39.915164"},
        // The band is chosen on the value in metres: exactly on a limit is the upper band.
        {"1295816097", "1289059486", "116.403874@75.01325"},
        {"1295816097", "1289059485", "116.403874@75.000001"},
        // Bands 4 and 5 meet without a step; trailing zeros are not written.
        {"1260000000", "167804312", "113.186494@15"},
        {"1260000000", "167804311", "113.186494@15"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(convertMercator(c.x, c.y), c.expected) << c.x << " " << c.y;
}

TEST(BaiduMercator, WritesAPointWhateverTheLocale) {
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(convertMercator("1295816097", "482594752"), "116.403874@39.915164");
    QLocale::setDefault(previous);
}

TEST(BaiduMercator, RefusesTextThatIsNotANumber) {
    EXPECT_THROW(convertMercator("12a", "482594752"), std::invalid_argument);
    EXPECT_THROW(convertMercator("1295816097", ""), std::invalid_argument);
}

// Texts that read as numbers but give no finite position must not reach the grid
// as "inf" or "nan".
TEST(BaiduMercator, RefusesValuesWithoutAFinitePosition) {
    const char *const cases[][2] = {
        {"1295816097", "276128e61"}, // the latitude polynomial overflows
        {"1295816097", "-9e300"},    // also to the south
        {"inf", "482594752"},        {"1295816097", "-inf"}, {"nan", "482594752"},
        {"1295816097", "NaN"},       {"1e999", "482594752"},
    };
    for (const auto &c : cases)
        EXPECT_THROW(convertMercator(c[0], c[1]), std::invalid_argument) << c[0] << " " << c[1];
    EXPECT_EQ(convertMercator("-1295816097", "-482594752"), "-116.403874@-39.915164") << "signs still mirror";
}

} // namespace
