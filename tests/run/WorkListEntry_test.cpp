#include "run/WorkList.h"

#include <gtest/gtest.h>

namespace {

// A part of a split search goes into the work list and comes back the same;
// an entry that holds anything else is no search, and is never read as one
// of its whole place.
TEST(WorkListEntry, APartOfASplitSearchComesBackWithItsArea) {
    const SearchArea area{39.9, 116.3, 40.0, 116.45, 3};
    const QString entry =
        workListEntry(QStringLiteral("北京市"), QStringLiteral("朝阳区"), QStringLiteral("餐饮"), area);
    EXPECT_EQ(entry, QStringLiteral("北京市@@@朝阳区@@@餐饮@@@39.900000,116.300000,40.000000,116.450000,3"));
    const std::optional<WorkListSearch> back = parseWorkListEntry(entry);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->city, QStringLiteral("北京市"));
    EXPECT_EQ(back->district, QStringLiteral("朝阳区"));
    EXPECT_EQ(back->keyword, QStringLiteral("餐饮"));
    EXPECT_EQ(back->area, area);

    const std::optional<WorkListSearch> whole = parseWorkListEntry(QStringLiteral("北京市@@@@@@餐饮"));
    ASSERT_TRUE(whole);
    EXPECT_FALSE(whole->area);

    for (const char *bad :
         {"北京市@@@@@@餐饮@@@", "北京市@@@@@@餐饮@@@1,2,3", "北京市@@@@@@餐饮@@@40,116,39,117,0",
          "北京市@@@@@@餐饮@@@a,b,c,d,0", "北京市@@@@@@餐饮@@@39,116,40,117,0@@@x", "北京市@@@餐饮"})
        EXPECT_FALSE(parseWorkListEntry(QString::fromUtf8(bad))) << bad;
}

} // namespace
