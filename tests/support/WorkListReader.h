#pragma once

#include <QString>
#include <QStringList>

// The searches of the work list in dwz.db waiting to be taken, in queue order.
QStringList queuedEntries(const QString &databasePath);
