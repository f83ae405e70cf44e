#include "PlacesFixtures.h"
#include "places/CityGroups.h"

#include <gtest/gtest.h>

namespace {

QList<CityGroup> groupsOf(const QStringList &lines) {
    QList<CityGroup> groups{municipalityGroup()};
    addProvinceGroups(groups, lines);
    return groups;
}

const CityGroup *findGroup(const QList<CityGroup> &groups, const QString &name) {
    for (const CityGroup &group : groups) {
        if (group.name == name)
            return &group;
    }
    return nullptr;
}

TEST(CityGroupsOfBundledList, MunicipalitiesFirstThenTwentySevenProvinces) {
    const QList<CityGroup> groups = groupsOf(committedDivisionLines());
    ASSERT_EQ(groups.size(), 28);
    EXPECT_EQ(groups.first().name, "直辖市");
    EXPECT_EQ(groups.first().cities, (QStringList{"北京市", "天津市", "上海市", "重庆市"}));
    EXPECT_EQ(groups.at(1).name, "河北省");
    qsizetype provinceCities = 0;
    for (const CityGroup &group : groups.mid(1)) {
        EXPECT_FALSE(group.name.endsWith(QStringLiteral("市"))) << group.name.toStdString();
        EXPECT_FALSE(group.cities.isEmpty()) << group.name.toStdString();
        EXPECT_FALSE(group.cities.contains("市辖区"));
        EXPECT_FALSE(group.cities.contains("省直辖县级行政区划"));
        provinceCities += group.cities.size();
    }
    EXPECT_EQ(provinceCities, 335);
}

TEST(CityGroupsOfBundledList, ProvincesHoldTheirPrefecturesInFileOrder) {
    const QList<CityGroup> groups = groupsOf(committedDivisionLines());
    const CityGroup *hebei = findGroup(groups, "河北省");
    ASSERT_NE(hebei, nullptr);
    ASSERT_EQ(hebei->cities.size(), 11);
    EXPECT_EQ(hebei->cities.first(), "石家庄市");
    EXPECT_EQ(hebei->cities.last(), "衡水市");

    const CityGroup *xinjiang = findGroup(groups, "新疆");
    ASSERT_NE(xinjiang, nullptr);
    EXPECT_EQ(xinjiang->cities.last(), "自治区直辖县级行政区划");

    for (const char *shortName : {"内蒙古", "广西", "西藏", "宁夏", "新疆"})
        EXPECT_NE(findGroup(groups, QString::fromUtf8(shortName)), nullptr) << shortName;
}

TEST(CityGroupRules, ShortProvinceNames) {
    const std::pair<const char *, const char *> cases[] = {
        {"内蒙古自治区", "内蒙古"}, {"广西壮族自治区", "广西"}, {"新疆维吾尔自治区", "新疆"},
        {"宁夏回族自治区", "宁夏"}, {"西藏自治区", "西藏"},     {"河北省", "河北省"},
    };
    for (const auto &[name, expected] : cases)
        EXPECT_EQ(shortProvinceName(QString::fromUtf8(name)), QString::fromUtf8(expected)) << name;
}

TEST(CityGroupRules, OnlyPrefectureCodesBecomeCities) {
    const QStringList lines{
        "110100 早于省份的市", // before the first province: filed under the municipalities
        "130000 河北省",
        "130100 石家庄市",
        "130102 长安区",
        "131000 廊坊市",
        "139000 省直辖县级行政区划",
        "139001 定州市",
        "没有代码的行 00",
        "500000 重庆市",
        "500200 县",
        "150000 内蒙古自治区",
        "150100 呼和浩特市",
    };
    const QList<CityGroup> groups = groupsOf(lines);
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups.at(0).cities.last(), "早于省份的市");
    EXPECT_EQ(groups.at(1).name, "河北省");
    EXPECT_EQ(groups.at(1).cities, (QStringList{"石家庄市", "廊坊市"}));
    EXPECT_EQ(groups.at(2).name, "内蒙古");
    EXPECT_EQ(groups.at(2).cities, QStringList{"呼和浩特市"});
}

TEST(CityGroupRules, SelectedCityText) {
    struct Case {
        const char *group;
        bool withProvince;
        const char *expected;
    };
    const Case cases[] = {
        {"河北省", true, "河北省 石家庄市"},
        {"河北省", false, "石家庄市"},
        {"直辖市", true, "石家庄市"},
        {"直辖市", false, "石家庄市"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.group) + (c.withProvince ? " with province" : " alone"));
        EXPECT_EQ(selectedCityText(QString::fromUtf8(c.group), "石家庄市", c.withProvince),
                  QString::fromUtf8(c.expected));
    }
}

} // namespace
