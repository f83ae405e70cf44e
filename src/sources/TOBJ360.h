#pragma once

#include "sources/SourceDriver.h"

// Source driver for 360 Maps, through its web page.
class TOBJ360 : public SourceDriver {
public:
    using SourceDriver::SourceDriver;

    // Called once per tick of the run timer while a run on this source is active.
    void processDitu360();
};
