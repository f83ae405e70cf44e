#pragma once

#include "sources/SourceSteps.h"

// The Sogou driver's own phases of runStep.
namespace SogouStep {
inline constexpr int Reporting = 3;       // asked: report the page once it has answered
inline constexpr int PageTurned = 4;      // the next result page was asked for
inline constexpr int Resubmitted = 5;     // a search the page did not answer was sent again
inline constexpr int Finished = 9;        // the last page is done
inline constexpr int LibraryMissing = 20; // the page has no $j: inject jqlite
inline constexpr int CitySubmitted = 21;  // the city was sent; send the query once the page shows it
} // namespace SogouStep
