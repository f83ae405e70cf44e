#pragma once

// Where a run stands, for the tick and the store's answers to switch on. The
// source's driver is ticked while Searching, which is also the phase between
// runs (whether a run is going is RunState::runActive).
enum class RunPhase {
    Searching,        // a search of the work list is under way
    Starting,         // set up: the store's answers (count, first search) are awaited
    EndingSearch,     // its listings and its end are with the store
    TakingSearch,     // the next search is being claimed
    WaitingForOthers, // nothing free; instances sharing the store still hold searches
};
