#include "sources/TOBJBaidu.h"

void TOBJBaidu::processDituBaidu() {
    // The step machine of this source is not in this build yet: its ticks do nothing.
}
