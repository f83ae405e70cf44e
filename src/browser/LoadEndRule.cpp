#include "browser/LoadEndRule.h"

#include "collect/RunState.h"

LoadEndScript applyLoadEnd(RunState &state) {
    // The view reports the main frame's load end only, after its sub-frames: that
    // is the page's last load end, which takes any step from -2 up to 1.
    if (state.runStep < 1)
        state.runStep = 1;
    switch (state.dituType) {
    case 1:
    case 7:
        return LoadEndScript::Jqlite;
    case 3:
    case 4:
    case 5:
        return LoadEndScript::SaveDollar;
    default:
        return LoadEndScript::None;
    }
}
