#pragma once

struct RunState;

// The script a finished page load asks for, by source.
enum class LoadEndScript {
    None,
    Jqlite,     // the jqlite library, in the main frame (AMap, Tianditu)
    SaveDollar, // "aaa=$;": keep the page's own $ before the library takes it (Baidu, Sogou, Tencent)
};

// A page has finished loading: a step below 1 becomes 1, a higher step stays.
// Returns the script to run in the page for the current source.
LoadEndScript applyLoadEnd(RunState &state);
