#pragma once

#include "export/ExportCoordinates.h"

#include <QStringList>
#include <optional>

// `quorvant --export FILE` without cities: writes the stored listings to each
// file and ends, touching neither the web engine nor the network. Needs a
// QCoreApplication. The coordinate columns are the command line's, else the
// settings'. Returns the exit status (0 when every file was written).
int exportWithoutRun(const QStringList &files, std::optional<CoordinateOutput> coords);
