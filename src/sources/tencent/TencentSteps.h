#pragma once

#include "sources/SourceSteps.h"

// The Tencent driver's own phases of runStep.
namespace TencentStep {
inline constexpr int Paging = 2; // the first page is asked for; further pages follow its total
} // namespace TencentStep
