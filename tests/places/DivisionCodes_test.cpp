#include "PlacesFixtures.h"
#include "places/DivisionCodes.h"

#include <gtest/gtest.h>

namespace {

struct CodeCase {
    const char *city;
    const char *shortName;
    const char *district;
    const char *code; // empty: not found
};

class DivisionCodeTest : public BundledDivisionLines, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(DivisionCodeTest, FindsThePlaceOfTheBundledList) {
    const CodeCase &c = GetParam();
    EXPECT_EQ(divisionCodeOf(QString::fromUtf8(c.city), QString::fromUtf8(c.shortName),
                             QString::fromUtf8(c.district), *lines),
              QString::fromUtf8(c.code));
}

INSTANTIATE_TEST_SUITE_P(
    Places, DivisionCodeTest,
    ::testing::Values(CodeCase{"广州市", "广州", "", "440100"},
                      CodeCase{"广州市", "广州", "天河区", "440106"}, CodeCase{"广州", "广州", "", "440100"},
                      CodeCase{"北京市", "北京", "", "110000"}, CodeCase{"北京", "北京", "朝阳区", "110105"},
                      CodeCase{"广东省", "广东", "", "440000"},
                      // 关市 alone would find 韶关市 first; the typed name wins
                      CodeCase{"嘉峪关市", "关市", "", "620200"},
                      // a district of another city with the same name is not taken
                      CodeCase{"广州市", "广州", "朝阳区", ""}, CodeCase{"不存在市", "不存在", "", ""},
                      CodeCase{"广州市", "广州", "不存在区", ""}));

} // namespace
