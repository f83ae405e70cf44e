#pragma once

#include "sources/SourceSteps.h"

// The Baidu driver's own phases of runStep.
namespace BaiduStep {
inline constexpr int SearchSent = 15;      // the search is typed and sent
inline constexpr int NextPageClicked = 16; // "next page" clicked, waiting for its captured request
inline constexpr int Paging = 17;          // a worker is reading the captured request page by page
inline constexpr int LibraryMissing = 20;  // the page has no $j: inject jqlite
} // namespace BaiduStep
