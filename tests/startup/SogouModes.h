#pragma once

#include "TOBJPageRun.h"

#include "util/HttpClient.h"

// The simulated Sogou page's modes: the page's own jQuery-style $; a plain $,
// which leaves the driver nothing to work with until it has injected the
// library; searches that stall now and then and are resubmitted.
struct SogouMode {
    const char *mode;
    bool stalls;
};

class SogouRunTest : public TOBJPageRunTest, public ::testing::WithParamInterface<SogouMode> {
protected:
    // The simulator stands in for Sogou: its page at "/", in the given mode.
    bool setMode(const char *mode) {
        HttpClient http;
        return http.getBlocking(sim.baseUrl() + QStringLiteral("/sogou/mode?home=1&") + QLatin1String(mode))
            .ok;
    }
};

inline const auto sogouModes = ::testing::Values(SogouMode{"dollar=jquery&stall=0", false},
                                                SogouMode{"dollar=plain&stall=0", false},
                                                SogouMode{"dollar=jquery&stall=3", true});
