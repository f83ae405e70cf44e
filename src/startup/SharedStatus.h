#pragma once

#include <QString>
#include <QStringList>

struct SharedRunStatus;

// The lines --status prints: the searches done, pending and taken, then per
// instance its searches, listings and last sign of life.
QStringList sharedStatusLines(const QString &shownAddress, const SharedRunStatus &status);

// quorvant --store URL --status: prints where the shared run stands on standard
// output; the exit status, 2 when the store is not a shared one or cannot be reached.
int printSharedStatus(const QString &address);
