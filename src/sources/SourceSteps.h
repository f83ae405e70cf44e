#pragma once

#include "collect/RunSteps.h"

#include <QString>

// Each source names its own phases of runStep (2 to 23) in its folder
// (sogou/SogouSteps.h, ...), once for the driver and for the page scripts that
// report them with app.updateStep, so both always speak of the same number. The
// shared codes are in collect/RunSteps.h.

// The call a page script makes to move the run to step: app.updateStep("N").
inline QString appUpdateStep(int step) {
    return QStringLiteral("app.updateStep(\"") + QString::number(step) + QStringLiteral("\")");
}
