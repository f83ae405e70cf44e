#pragma once

#include "sources/SourceDriver.h"

// Source driver for Tianditu, through its JSON place search.
class TOBJTian : public SourceDriver {
public:
    using SourceDriver::SourceDriver;

    // Called once per tick of the run timer while a run on this source is active.
    void processDitu();
};
