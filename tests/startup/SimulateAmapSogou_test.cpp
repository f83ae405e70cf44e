#include "SimulatedSource.h"

namespace {

class SimulateTest : public ::testing::TestWithParam<SimulateCase> {};

TEST_P(SimulateTest, RunsAgainstTheBundledSimulatorAndStopsIt) {
    runSimulated(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Sources, SimulateTest,
                         ::testing::Values(
                             // Needs an AMap key, which the simulated run supplies.
                             SimulateCase{"Amap", "A", "东莞市", "数据源A"},
                             // Sogou's home page is "/" of the one simulator, as Baidu's is.
                             SimulateCase{"Sogou", "D", "东莞市", "数据源D"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
