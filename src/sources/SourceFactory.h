#pragma once

#include "collect/SourceId.h"

#include <memory>

class RunContext;
class SourceDriver;

// The driver of a source, working on run.
std::unique_ptr<SourceDriver> makeSourceDriver(SourceId source, RunContext &run);
