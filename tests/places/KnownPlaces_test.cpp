#include "PlacesFixtures.h"
#include "places/KnownPlaces.h"

#include <gtest/gtest.h>

namespace {

using KnownPlacesTest = BundledDivisionLines;

TEST_F(KnownPlacesTest, CitiesDistrictsAndCountiesAreKnownInEveryTypedForm) {
    const QStringList known = {
        "广州市", "广州", "广东省 广州市", "湖北武汉市",       "广东广州",   "北京",
        "海淀区", "朝阳", "昆山市",        "长白朝鲜族自治县", "西藏自治区", " 上海市 ",
    };
    EXPECT_EQ(unknownPlaces(known, *lines), QStringList{});
}

TEST_F(KnownPlacesTest, KeywordsInTheCityBoxAreNamedOnceInTheirOrder) {
    EXPECT_EQ(unknownPlaces({"酒店", "北京市", "餐饮", "酒店", "汽车维修", "广", ""}, *lines),
              (QStringList{"酒店", "餐饮", "汽车维修", "广"}));
    EXPECT_EQ(unknownPlacesQuestion({"酒店", "餐饮"}).left(16),
              QStringLiteral("酒店、餐饮 不是已知的城市或区县"));
}

TEST(KnownPlaces, WithoutADivisionListNothingIsJudged) {
    EXPECT_EQ(unknownPlaces({"酒店"}, {}), QStringList{});
}

} // namespace
