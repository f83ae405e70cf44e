#include "PlacesFixtures.h"
#include "places/DistrictExpansion.h"

#include <gtest/gtest.h>

namespace {

const QStringList beijingDistricts{"东城区",   "西城区", "朝阳区", "丰台区", "石景山区", "海淀区",
                                   "门头沟区", "房山区", "通州区", "顺义区", "昌平区",   "大兴区",
                                   "怀柔区",   "平谷区", "密云区", "延庆区"};
const QStringList guangzhouDistricts{"荔湾区", "越秀区", "海珠区", "天河区", "白云区", "黄埔区",
                                     "番禺区", "花都区", "南沙区", "从化区", "增城区"};
const QStringList shijiazhuangDistricts{"长安区", "桥西区", "新华区", "井陉矿区",
                                        "裕华区", "藁城区", "鹿泉区", "栾城区"};

using DistrictsOfBundledList = BundledDivisionLines;

struct ExpansionCase {
    const char *city;
    bool allLevels;
    QStringList expected;
};

TEST_F(DistrictsOfBundledList, GivesTheDistrictsOfWellKnownCities) {
    const ExpansionCase cases[] = {
        {"北京", true, beijingDistricts},
        {"北京市", true, beijingDistricts},
        {"北京市", false, beijingDistricts},
        {"广州", true, guangzhouDistricts},
        {"广州市", true, guangzhouDistricts},
        {"广州市", false, guangzhouDistricts},
        {"石家庄市", false, shijiazhuangDistricts},
        {"广东省", true, {}},
        {"广东省", false, {}},
        {"火星市", true, {}},
    };
    for (const ExpansionCase &c : cases) {
        SCOPED_TRACE(std::string(c.city) + (c.allLevels ? " all levels" : " districts only"));
        EXPECT_EQ(getDistrictsOfCity(QString::fromUtf8(c.city), *lines, c.allLevels), c.expected);
    }
}

TEST_F(DistrictsOfBundledList, AllLevelsAddCountiesAndCountyLevelCitiesAfterTheDistricts) {
    const QStringList names = getDistrictsOfCity("石家庄市", *lines, true);
    ASSERT_EQ(names.size(), 21);
    EXPECT_EQ(names.mid(0, 8), shijiazhuangDistricts);
    EXPECT_TRUE(names.contains("井陉县"));
    EXPECT_EQ(names.mid(19), (QStringList{"晋州市", "新乐市"}));
}

// A typed city is looked up by its own name when the list has it, else by the
// short name of the city box: 嘉峪关市 shortens to 关市, which names 韶关市 first.
TEST_F(DistrictsOfBundledList, LookupNamePrefersTheTypedCityWhenListed) {
    struct LookupCase {
        const char *typed;
        const char *shortName;
        const char *expected;
    } cases[] = {
        {"嘉峪关市", "关市", "嘉峪关市"},
        {"广东广州", "广州", "广州"},         // not a line of its own: the short name stands
        {" 石家庄市 ", "家庄市", "石家庄市"}, // own line, blanks around
        {"广州市", "广州市", "广州市"},
        {"广东省", "东省", "东省"}, // a province line is not a city line
    };
    for (const LookupCase &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(districtLookupName(QString::fromUtf8(c.typed), QString::fromUtf8(c.shortName), *lines),
                  QString::fromUtf8(c.expected));
    }
    EXPECT_TRUE(getDistrictsOfCity(districtLookupName("嘉峪关市", "关市", *lines), *lines, true).isEmpty());
    EXPECT_FALSE(getDistrictsOfCity("关市", *lines, true).isEmpty()) << "the short name alone finds 韶关市";
}

TEST_F(DistrictsOfBundledList, ChongqingGivesItsDistrictsButNoneOfItsCounties) {
    for (const bool allLevels : {true, false}) {
        SCOPED_TRACE(allLevels);
        const QStringList names = getDistrictsOfCity("重庆市", *lines, allLevels);
        ASSERT_EQ(names.size(), 24);
        EXPECT_EQ(names.first(), "万州区");
        EXPECT_EQ(names.last(), "开州区");
        for (const QString &name : names)
            EXPECT_TRUE(name.endsWith(QStringLiteral("区"))) << name.toStdString();
        EXPECT_FALSE(names.contains("武隆县"));
    }
}

// Small hand-made lists for the matching rules themselves.
const QStringList provinceFixture{
    "440000 广东省", "440100 广州市",   "440101 市辖区", "440103 荔湾区",
    "440183 增城市", "440184 从化区县", "440200 韶关市", "440203 武江区",
};

TEST(DistrictExpansionRules, MatchesTheCityAnywhereInAPrefectureLine) {
    const QStringList expected{"荔湾区", "增城市", "从化区县"};
    EXPECT_EQ(getDistrictsOfCity("广州", provinceFixture, true), expected);
    EXPECT_EQ(getDistrictsOfCity("州市", provinceFixture, true), expected);
}

TEST(DistrictExpansionRules, DistrictsOnlyKeepsNamesWithQuCutAtTheLastQu) {
    // "从化区县" has 区 inside its name: the match ends at that 区.
    EXPECT_EQ(getDistrictsOfCity("广州市", provinceFixture, false), (QStringList{"荔湾区", "从化区"}));
}

TEST(DistrictExpansionRules, StopsAtTheFirstLineOutsideThePrefix) {
    const QStringList lines{"440100 广州市", "440103 荔湾区", "440200 韶关市", "440104 越秀区"};
    EXPECT_EQ(getDistrictsOfCity("广州市", lines, true), QStringList{"荔湾区"});
}

TEST(DistrictExpansionRules, ProvinceLinesAndLinesWithoutCodeDoNotEndTheSearch) {
    const QStringList lines{"广州市 without code 00", "440000 广州市", "440100 广州市", "440103 荔湾区"};
    EXPECT_EQ(getDistrictsOfCity("广州市", lines, true), QStringList{"荔湾区"});
}

TEST(DistrictExpansionRules, CountyLevelNameExpandsOnlyWhenItsLineHoldsDoubleZero) {
    const QStringList lines{"130000 河北省", "139001 定州市", "139002 辛集市", "130181 辛集乡",
                            "130182 藁城市"};
    EXPECT_EQ(getDistrictsOfCity("定州市", lines, true), QStringList{"辛集市"});
    EXPECT_TRUE(getDistrictsOfCity("藁城市", lines, true).isEmpty());
}

TEST(DistrictExpansionRules, MunicipalityTakesOnlyLinesStartingWithItsPrefix) {
    const QStringList lines{"110000 北京市", "110100 市辖区", "110101 东城区", "110228 密云县",
                            "911101 某区"};
    EXPECT_EQ(getDistrictsOfCity("北京", lines, true), QStringList{"东城区"});
    EXPECT_EQ(getDistrictsOfCity("北", lines, true), QStringList{});
}

} // namespace
