#include "QtPrinters.h"
#include "browser/LoadEndRule.h"
#include "collect/RunState.h"

#include <gtest/gtest.h>

namespace {

TEST(LoadEnd, RaisesALowStepToOneAndLeavesHigherSteps) {
    const std::pair<int, int> cases[] = {{-2, 1}, {-1, 1}, {0, 1}, {1, 1}, {5, 5}, {999, 999}};
    for (const auto &[before, after] : cases) {
        RunState state;
        state.dituType = 2;
        state.runStep = before;
        applyLoadEnd(state);
        EXPECT_EQ(state.runStep, after) << before;
        applyLoadEnd(state);
        EXPECT_EQ(state.runStep, after) << "second load end from " << before;
    }
}

TEST(LoadEnd, ScriptBySource) {
    const std::pair<int, LoadEndScript> cases[] = {
        {1, LoadEndScript::Jqlite},     {2, LoadEndScript::None},       {3, LoadEndScript::SaveDollar},
        {4, LoadEndScript::SaveDollar}, {5, LoadEndScript::SaveDollar}, {6, LoadEndScript::None},
        {7, LoadEndScript::Jqlite},
    };
    for (const auto &[source, script] : cases) {
        RunState state;
        state.dituType = source;
        state.runStep = 8;
        EXPECT_EQ(applyLoadEnd(state), script) << source;
    }
}

} // namespace
