#pragma once

#include "sources/SourceDriver.h"

// Source driver for Mapbar, through its search page.
class TOBJTuba : public SourceDriver {
public:
    using SourceDriver::SourceDriver;

    // Called once per tick of the run timer while a run on this source is active.
    void processDitu();
};
