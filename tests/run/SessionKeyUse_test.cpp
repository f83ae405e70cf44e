#include "run/KeyUseText.h"
#include "run/SessionKeyUse.h"

#include <gtest/gtest.h>

namespace {

// A key's counts of this process add up per source and key; another key or
// source has its own.
TEST(SessionKeyUse, AddsUpPerSourceAndKeyAndKeepsTheLastStatedAllowance) {
    SessionKeyUse session;
    const QString key = QStringLiteral("SESSION-KEY-0001");
    session.add(5, key, KeyDayUse{3, 0, false, KeyAllowance{10000, 183, 5}});
    session.add(5, key, KeyDayUse{3, 1, false, std::nullopt});
    session.add(5, key, KeyDayUse{0, 0, true, KeyAllowance{10000, 186, 5}});
    session.add(7, key, KeyDayUse{9, 0, false, std::nullopt});

    const KeyDayUse tencent = session.today(5, key);
    EXPECT_EQ(tencent.requests, 6);
    EXPECT_EQ(tencent.refusals, 1);
    EXPECT_TRUE(tencent.refusedForDay);
    EXPECT_EQ(tencent.stated, (KeyAllowance{10000, 186, 5}));
    EXPECT_EQ(session.today(7, key).requests, 9);
    EXPECT_EQ(session.today(5, QStringLiteral("OTHER-KEY-00002")).requests, 0);
    EXPECT_FALSE(session.today(5, QStringLiteral("OTHER-KEY-00002")).stated);
}

// The store's figures and this process's as one: the store holds this
// process's own once written (and other instances' on a shared store), the
// simulator's runs only this process holds; of two stated allowances the one
// with more used is the later one.
TEST(SessionKeyUse, StoredAndSessionFiguresCombine) {
    struct Case {
        const char *name;
        KeyDayUse stored, session;
        KeyDayUse expected;
    };
    const KeyAllowance earlier{10000, 180, 5};
    const KeyAllowance later{10000, 186, 5};
    const Case cases[] = {
        {"nothing stored (the simulator)", {}, {6, 1, false, later}, {6, 1, false, later}},
        {"nothing this session", {40, 2, true, earlier}, {}, {40, 2, true, earlier}},
        {"stored holds the session's and more",
         {46, 1, false, later},
         {6, 1, false, later},
         {46, 1, false, later}},
        {"this session was told later", {40, 0, false, earlier}, {6, 0, false, later}, {40, 0, false, later}},
        {"another instance was told later",
         {40, 0, false, later},
         {6, 0, false, earlier},
         {40, 0, false, later}},
        {"refused in either",
         {1, 0, false, std::nullopt},
         {1, 1, true, std::nullopt},
         {1, 1, true, std::nullopt}},
    };
    for (const Case &c : cases) {
        const KeyDayUse use = combinedKeyUse(c.stored, c.session);
        EXPECT_EQ(use.requests, c.expected.requests) << c.name;
        EXPECT_EQ(use.refusals, c.expected.refusals) << c.name;
        EXPECT_EQ(use.refusedForDay, c.expected.refusedForDay) << c.name;
        EXPECT_EQ(use.stated, c.expected.stated) << c.name;
    }
}

// The dialog's line names the service's figure in the words of the run summary.
TEST(SessionKeyUse, TheDialogsLineUsesTheSummarysWordsForTheStatedAllowance) {
    const KeyAllowance stated{10000, 186, 5};
    const QString line =
        tencentKeyUseText(QStringLiteral("QUORVANT-SIMULATED-KEY"), KeyDayUse{6, 0, false, stated});
    EXPECT_EQ(line,
              QStringLiteral("今日 QUOR…：请求 6 次，被拒 0 次；腾讯告知今日还剩 9814 次（已用 186/10000）"));
    EXPECT_TRUE(line.contains(allowanceText(stated)));
    EXPECT_FALSE(line.contains(QStringLiteral("SIMULATED")));
}

} // namespace
