#pragma once

#include <QStringList>

// `quorvant --export FILE` without cities: writes the stored listings to each
// file and ends, touching neither the web engine nor the network. Needs a
// QCoreApplication. Returns the exit status (0 when every file was written).
int exportWithoutRun(const QStringList &files);
