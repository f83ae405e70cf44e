#include "sources/TOBJGaode.h"

void TOBJGaode::ProcessGaoDeDitu() {
    // The step machine of this source is not in this build yet: its ticks do nothing.
}
