#pragma once

#include "sources/SourceDriver.h"

// Source driver for Baidu Maps, through its web page and its captured search requests.
class TOBJBaidu : public SourceDriver {
public:
    using SourceDriver::SourceDriver;

    // Called once per tick of the run timer while a run on this source is active.
    void processDituBaidu();
};
