#pragma once

#include "export/ExportCoordinates.h"
#include "export/ListingExport.h"

#include <QStringList>
#include <optional>

// What exports without a window write: the command line's choices, else the
// settings' in app/app.ini.
ExportOptions exportOptionsOrSaved(std::optional<CoordinateOutput> coords, std::optional<CsvForm> csvFor);

// `quorvant --export FILE` without cities: writes the stored listings to each
// file and ends, touching neither the web engine nor the network. Needs a
// QCoreApplication. The coordinate columns and the CSV form are the command
// line's, else the settings'. Returns the exit status (0 when every file was written).
int exportWithoutRun(const QStringList &files, std::optional<CoordinateOutput> coords,
                     std::optional<CsvForm> csvFor = std::nullopt);
