#pragma once

#include <atomic>
#include <functional>

class RunContext;

// What a fetch worker reaches of the run. Shared between a driver's worker pool
// and its workers, it outlives the driver as long as a worker holds it: once the
// driver is gone, `closed` is set, `run` is null and nothing is handed over any more.
struct WorkerHandOff {
    RunContext *run = nullptr; // read and cleared on the GUI thread only
    std::atomic<bool> closed{false};
    std::atomic<bool> *runActive = nullptr; // the run's flag, valid while closed is false

    // Whether a worker may still hand a listing over. Any thread.
    bool mayHandOver() const { return !closed && runActive && *runActive; }
};

// Runs deliver on the GUI thread and waits until it has run: the worker's row
// stays untouched meanwhile. Nothing runs when the driver has gone or the run has
// stopped while the call waited in the queue. Call from a worker thread only.
void handOverBlocking(WorkerHandOff &handOff, const std::function<void(RunContext &)> &deliver);
