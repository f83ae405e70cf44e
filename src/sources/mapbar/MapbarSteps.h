#pragma once

#include "sources/SourceSteps.h"

// Mapbar uses only the shared codes: NavigationPending (-2) for "navigate to the
// search address" and StartSearch (1) after a click to the next page.
