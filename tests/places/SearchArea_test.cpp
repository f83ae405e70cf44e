#include "places/SearchArea.h"

#include <gtest/gtest.h>

namespace {

TEST(SearchArea, QuartersTileTheAreaOneLevelDeeper) {
    const SearchArea area{20, 110, 22, 114, 2};
    const QList<SearchArea> quarters = area.quarters();
    ASSERT_EQ(quarters.size(), 4);
    double covered = 0;
    for (const SearchArea &q : quarters) {
        EXPECT_EQ(q.depth, 3);
        EXPECT_TRUE(area.contains(q.west, q.south) && area.contains(q.east, q.north));
        covered += (q.north - q.south) * (q.east - q.west);
    }
    EXPECT_DOUBLE_EQ(covered, (area.north - area.south) * (area.east - area.west));
    const SearchArea wider = area.scaled(1.5);
    EXPECT_DOUBLE_EQ(wider.east - wider.west, 6);
    EXPECT_DOUBLE_EQ((wider.west + wider.east) / 2, 112);
}

TEST(SearchArea, TheAreaRoundPointsLeavesOutPointsOffTheGlobe) {
    const std::optional<SearchArea> around =
        areaAroundPoints({{113.0, 23.0}, {113.2, 23.1}, {0.0, 0.0}, {500.0, 23.0}}, 0.1, 0.01);
    ASSERT_TRUE(around);
    EXPECT_NEAR(around->west, 112.98, 1e-9);
    EXPECT_NEAR(around->east, 113.22, 1e-9);
    EXPECT_NEAR(around->south, 22.99, 1e-9);
    EXPECT_NEAR(around->north, 23.11, 1e-9);
    const std::optional<SearchArea> one = areaAroundPoints({{113.0, 23.0}}, 0.1, 0.01);
    ASSERT_TRUE(one);
    EXPECT_NEAR(one->east - one->west, 0.01, 1e-9) << "a single place still gives an area";
    EXPECT_FALSE(areaAroundPoints({{0.0, 0.0}}, 0.1, 0.01));
}

} // namespace
