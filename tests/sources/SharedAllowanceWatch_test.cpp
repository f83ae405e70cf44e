#include "sources/SharedAllowanceWatch.h"

#include <gtest/gtest.h>

namespace {

// Answers alternate between two keys; `oneAccount` says whether the service
// counts them together. The watch names the pair only when it does.
struct Case {
    const char *name;
    bool oneAccount;
    qint64 otherProgramsUse; // requests of other programs with key A between answers
    bool found;
};

class SharedAllowanceWatchTest : public ::testing::TestWithParam<Case> {};

TEST_P(SharedAllowanceWatchTest, NamesKeysOnlyWhenTheirFiguresMoveAsOne) {
    const Case c = GetParam();
    SharedAllowanceWatch watch;
    qint64 usedA = 40, usedB = 7, shared = 100;
    std::optional<QString> found;
    for (int i = 0; i < 20 && !found; ++i) {
        usedA += 1 + c.otherProgramsUse;
        found = watch.answered(QStringLiteral("A"), c.oneAccount ? ++shared : usedA, 200);
        if (found)
            break;
        ++usedB;
        found = watch.answered(QStringLiteral("B"), c.oneAccount ? ++shared : usedB, 200);
    }
    EXPECT_EQ(found.has_value(), c.found);
    EXPECT_EQ(watch.shareAllowance(QStringLiteral("A"), QStringLiteral("B")), c.found);
    EXPECT_TRUE(watch.shareAllowance(QStringLiteral("A"), QStringLiteral("A")));
}

INSTANTIATE_TEST_SUITE_P(
    Accounts, SharedAllowanceWatchTest,
    ::testing::Values(Case{"twoAccounts", false, 0, false}, Case{"oneAccount", true, 0, true},
                      // Another program on key A makes it grow faster, but not in step with B.
                      Case{"anotherProgramOnA", false, 3, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SharedAllowanceWatch, ANewDayCountsAfresh) {
    SharedAllowanceWatch watch;
    EXPECT_FALSE(watch.answered(QStringLiteral("A"), 150, 200));
    EXPECT_FALSE(watch.answered(QStringLiteral("A"), 1, 200)) << "used went down: the day turned";
    EXPECT_FALSE(watch.answered(QStringLiteral("A"), 2, 200));
}

} // namespace
