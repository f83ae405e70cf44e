#pragma once

#include <QByteArray>

// The text of the simulated AMap JavaScript API. It finds the simulator's
// address and the key in its own script address.
QByteArray amapApiScript();
