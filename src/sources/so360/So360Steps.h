#pragma once

#include "sources/SourceSteps.h"

// The 360 driver's own phases of runStep.
namespace So360Step {
inline constexpr int Reporting = 3; // the search is typed: report the shown page and click on
} // namespace So360Step
