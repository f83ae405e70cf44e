#pragma once

#include "sources/SourceSteps.h"

// The AMap driver's own phases of runStep.
namespace AmapStep {
inline constexpr int NextArea = 3;    // take the next search area (or end the search)
inline constexpr int AreaSearch = 4;  // searching around the current area, page by page
inline constexpr int AreasWanted = 5; // 800 results or more: ask for the city's business areas
inline constexpr int SearchDone = 20; // no (more) results: end the search
// The pages ran out before the count the service stated: the search ends,
// named as one the service cut.
inline constexpr int SearchCut = 21;
} // namespace AmapStep
