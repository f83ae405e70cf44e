#pragma once

#include "sources/FetchDataThread.h"

#include <QList>
#include <QPointer>
#include <memory>

class RunContext;
struct WorkerHandOff;

// The fetch workers of one driver: starts them with the driver's recipe, counts
// them, aborts their requests when the run stops, and on the driver's end cuts
// them off from the run and waits a little for them.
class WorkerPool {
public:
    explicit WorkerPool(RunContext &run);
    // Cuts the workers off, aborts them and waits up to shutdownWaitMs for them.
    ~WorkerPool();
    WorkerPool(const WorkerPool &) = delete;
    WorkerPool &operator=(const WorkerPool &) = delete;

    void setRecipe(FetchRecipe recipe) { m_recipe = std::move(recipe); }
    std::shared_ptr<WorkerHandOff> handOff() const { return m_handOff; }

    // Starts a worker for the task; it deletes itself when it ends.
    void start(FetchTask task);
    // Ends every request in flight; the workers hand over nothing more.
    void abortAll();
    // Workers that have not finished yet.
    int running();
    // Waits up to timeoutMs for every worker to finish, serving their hand-overs
    // meanwhile. True when none is left.
    bool waitForAll(int timeoutMs);

    static constexpr int shutdownWaitMs = 3000;

private:
    FetchRecipe m_recipe;
    std::shared_ptr<WorkerHandOff> m_handOff;
    QList<QPointer<FetchDataThread>> m_workers;
};
