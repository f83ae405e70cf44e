#pragma once

#include "sources/SourceDriver.h"

// Source driver for AMap, through its JavaScript API hosted in a local page.
class TOBJGaode : public SourceDriver {
public:
    using SourceDriver::SourceDriver;

    // Called once per tick of the run timer while a run on this source is active.
    void ProcessGaoDeDitu();
};
