#pragma once

// Where a run stands, for the tick and the store's answers to switch on. The
// source's driver is ticked while Searching, which is also the phase between
// runs (whether a run is going is RunState::runActive).
enum class RunPhase {
    Searching,        // a search of the work list is under way
    Opening,          // no run yet: the store is asked what a start needs (StartFacts)
    Starting,         // set up: the store's answers (count, first search) are awaited
    EndingSearch,     // its listings and its end are with the store
    TakingSearch,     // the next search is being claimed
    WaitingForOthers, // nothing free; instances sharing the store still hold searches
    Stopping,         // the run has stopped: its listings and work list are being put away
};
