#pragma once

#include "collect/RunSteps.h"

#include <QString>

// Each source's own phases of runStep (2 to 23), named once for the driver and
// for the page scripts that report them with app.updateStep, so both always
// speak of the same number. The shared codes are in collect/RunSteps.h.

// The call a page script makes to move the run to step: app.updateStep("N").
inline QString appUpdateStep(int step) {
    return QStringLiteral("app.updateStep(\"") + QString::number(step) + QStringLiteral("\")");
}

namespace AmapStep {
inline constexpr int NextArea = 3;    // take the next search area (or end the search)
inline constexpr int AreaSearch = 4;  // searching around the current area, page by page
inline constexpr int AreasWanted = 5; // 800 results or more: ask for the city's business areas
inline constexpr int SearchDone = 20; // no (more) results: end the search
} // namespace AmapStep

namespace So360Step {
inline constexpr int Reporting = 3; // the search is typed: report the shown page and click on
} // namespace So360Step

namespace BaiduStep {
inline constexpr int SearchSent = 15;      // the search is typed and sent
inline constexpr int NextPageClicked = 16; // "next page" clicked, waiting for its captured request
inline constexpr int Paging = 17;          // a worker is reading the captured request page by page
inline constexpr int LibraryMissing = 20;  // the page has no $j: inject jqlite
} // namespace BaiduStep

namespace SogouStep {
inline constexpr int Reporting = 3;       // report the shown results
inline constexpr int Paging = 4;          // click to the next result page
inline constexpr int Resubmitted = 5;     // a stalled search was sent again
inline constexpr int Finished = 9;        // the last page is done
inline constexpr int LibraryMissing = 20; // the page has no $j: inject jqlite
inline constexpr int CitySubmitted = 21;  // the city was sent; send the query once the page shows it
} // namespace SogouStep

namespace TencentStep {
inline constexpr int Paging = 2; // the first page is asked for; further pages follow its total
} // namespace TencentStep

// Mapbar uses only the shared codes: NavigationPending (-2) for "navigate to the
// search address" and StartSearch (1) after a click to the next page.
