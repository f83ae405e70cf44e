#pragma once

// The step codes of runStep that every source shares. Each source's own phases
// (2 and up) are named in sources/SourceSteps.h; docs/glossary.md lists them all.
namespace RunStep {
// A navigation was issued and its page has not finished loading; step reports
// from page scripts are ignored meanwhile.
inline constexpr int NavigationPending = -2;
// The page is loading or loaded: each load end raises the step by one while it is below 1.
inline constexpr int Loading = -1;
inline constexpr int Loaded = 0;
// Ready: start the search of the current city and keyword.
inline constexpr int StartSearch = 1;
// The run has ended: no search left.
inline constexpr int RunEnded = 999;

// True while the page of a new search is loading or ready (-1, 0 or 1).
constexpr bool isStarting(int step) {
    return step >= Loading && step <= StartSearch;
}
} // namespace RunStep
