#include "SimulatedSource.h"

namespace {

class SimulateTest : public ::testing::TestWithParam<SimulateCase> {};

TEST_P(SimulateTest, RunsAgainstTheBundledSimulatorAndStopsIt) {
    runSimulated(GetParam());
}

// AMap and Sogou run in SimulateAmapSogou_test.cpp.
INSTANTIATE_TEST_SUITE_P(Sources, SimulateTest,
                         ::testing::Values(SimulateCase{"Tianditu", "G", "广州市", "数据源G"},
                                           SimulateCase{"Tencent", "E", "巴音郭楞蒙古自治州", "数据源E"},
                                           // Baidu and Sogou both start at "/" of the one simulator.
                                           SimulateCase{"Baidu", "C", "东莞市", "数据源C"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
