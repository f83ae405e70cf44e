#include "RunControllerFixture.h"

#include <gtest/gtest.h>

namespace {

using LoadEndTest = RunControllerFixture;

TEST_F(LoadEndTest, RaisesALowStepToOneAndLeavesHigherSteps) {
    const std::pair<int, int> cases[] = {{-2, 1}, {-1, 1}, {0, 1}, {1, 1}, {5, 5}, {999, 999}};
    state().dituType = 2;
    for (const auto &[before, after] : cases) {
        state().runStep = before;
        run.pageLoadEnded();
        EXPECT_EQ(state().runStep, after) << before;
        run.pageLoadEnded();
        EXPECT_EQ(state().runStep, after) << "second load end from " << before;
    }
}

TEST_F(LoadEndTest, EachSourceAsksForItsOwnScript) {
    const std::pair<int, LoadEndScript> cases[] = {
        {1, LoadEndScript::Jqlite}, {2, LoadEndScript::Jqlite}, {3, LoadEndScript::None},
        {4, LoadEndScript::None},   {5, LoadEndScript::None},   {6, LoadEndScript::Jqlite},
        {7, LoadEndScript::Jqlite}, {0, LoadEndScript::None},
    };
    for (const auto &[source, script] : cases) {
        state().dituType = source;
        state().runStep = 8;
        EXPECT_EQ(run.pageLoadEnded(), script) << source;
        ASSERT_EQ(run.driver() != nullptr, source != 0);
        if (run.driver()) {
            EXPECT_EQ(sourceNumber(run.driver()->id()), source) << "the driver follows the source";
        }
    }
}

} // namespace
