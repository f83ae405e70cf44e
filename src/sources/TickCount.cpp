#include "sources/TickCount.h"

#include <QElapsedTimer>

quint32 tickCount() {
    QElapsedTimer clock;
    clock.start();
    // The clock's reference is fixed for the whole system, so every caller sees
    // the same count.
    return static_cast<quint32>(clock.msecsSinceReference());
}
