#pragma once

#include "sources/SourceSteps.h"

// The 360 driver's own phases of runStep.
namespace So360Step {
inline constexpr int Reporting = 3;  // asked: report the page once it has answered
inline constexpr int PageTurned = 4; // the next result page was asked for
inline constexpr int Finished = 9;   // the last page is done
} // namespace So360Step
