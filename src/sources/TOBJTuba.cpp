#include "sources/TOBJTuba.h"

void TOBJTuba::processDitu() {
    // The step machine of this source is not in this build yet: its ticks do nothing.
}
