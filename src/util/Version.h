#pragma once

#include <QString>

// The program's version, from the build (CMake's project version).
inline QString programVersion() {
    return QStringLiteral(QUORVANT_VERSION);
}
