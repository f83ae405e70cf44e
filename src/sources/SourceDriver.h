#pragma once

#include <QString>

class RunController;

// Base of the per-service drivers. A driver keeps no data of its own: it works on
// the run controller's shared state, its page and its intake.
class SourceDriver {
public:
    explicit SourceDriver(RunController &run)
        : m_run(run) {}
    virtual ~SourceDriver() = default;
    SourceDriver(const SourceDriver &) = delete;
    SourceDriver &operator=(const SourceDriver &) = delete;

protected:
    RunController &m_run;
};
