#pragma once

#include <QString>
#include <QStringList>

// quorvant --store URL --status: prints where the shared run stands on standard
// output; the exit status, 2 when the store is not a shared one or cannot be reached.
int printSharedStatus(const QString &address);
