#pragma once

#include <QString>
#include <QStringList>

struct SharedRunStatus;

// Where a shared run stands, in the words of --status and the window: the
// searches done, pending and taken, then per instance its searches, listings
// and last sign of life.
QStringList sharedStatusLines(const QString &shownAddress, const SharedRunStatus &status);
// The same in one short line, beside the stored count in the window.
QString sharedStatusSummary(const SharedRunStatus &status);
