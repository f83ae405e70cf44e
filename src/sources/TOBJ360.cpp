#include "sources/TOBJ360.h"

void TOBJ360::processDitu360() {
    // The step machine of this source is not in this build yet: its ticks do nothing.
}
