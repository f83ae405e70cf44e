#pragma once

#include <QtGlobal>

// Milliseconds of the system's monotonic clock, taken as an unsigned 32-bit
// count: it wraps around after about 49.7 days, and differences computed in
// quint32 stay right across the wrap.
quint32 tickCount();
