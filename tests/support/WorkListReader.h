#pragma once

#include <QString>
#include <QStringList>

// The search entries of the work list in dwz.db, in queue order.
QStringList queuedEntries(const QString &databasePath);
