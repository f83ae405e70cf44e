#include "sources/TOBJSogou.h"

void TOBJSogou::processDituSogou() {
    // The step machine of this source is not in this build yet: its ticks do nothing.
}
