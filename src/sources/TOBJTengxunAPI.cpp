#include "sources/TOBJTengxunAPI.h"

void TOBJTengxunAPI::processDituTengxun(const QString &, const QString &, const QString &) {
    // The fetch workers of this source are not in this build yet: its ticks do nothing.
}
