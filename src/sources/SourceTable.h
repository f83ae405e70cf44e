#pragma once

#include "collect/SourceId.h"

#include <QString>

// What distinguishes the seven map services at the start of a run.
struct SourceInfo {
    SourceId id;
    const char *radioName; // object name of the window's radio button
    int intervalMs;        // tick interval of the run timer
    bool expandsDistricts; // cities are searched district by district too
    bool cityNameOnly;     // ticked cities without their province, blanks taken out of typed ones
    const char *label;     // caption and data-source column text, "数据源A" … "数据源G"
};

const SourceInfo &sourceInfo(SourceId id);
// Source numbers 1..7; nullptr for any other number.
const SourceInfo *sourceInfo(int dituType);

// The page loaded when a run starts, empty for the sources that have none.
QString sourceStartPage(SourceId id);

// Interval of the run timer before a source has been chosen.
inline constexpr int defaultTickIntervalMs = 1800;
