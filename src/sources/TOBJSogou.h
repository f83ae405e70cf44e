#pragma once

#include "sources/SourceDriver.h"

// Source driver for Sogou Maps, through its web page.
class TOBJSogou : public SourceDriver {
public:
    using SourceDriver::SourceDriver;

    // Called once per tick of the run timer while a run on this source is active.
    void processDituSogou();
};
