#pragma once

#include "export/ExportCoordinates.h"

#include <QString>
#include <QStringList>
#include <optional>

struct StoredListing;

// The columns of an exported table: the result grid's columns, then the
// coordinates and the page address, which the grid keeps hidden.
namespace exportcolumns {

enum Column {
    Number,
    Title,
    Mobile,
    Landline,
    Address,
    City,
    Keyword,
    Source,
    Coordinates,
    Url,
    Count,
    // Only when coordinates are asked for.
    Longitude = Count,
    Latitude,
    Datum
};

// The headers of an export: the columns above, then 经度, 纬度 and 坐标系 when
// coordinates are asked for.
QStringList headers(std::optional<CoordinateOutput> coordinates = std::nullopt);

// x + "," + y when both are known, else empty.
QString coordinates(const QString &x, const QString &y);

// The 关键字 cell: the stored keyword without the blanks a source put after it.
QString keyword(const QString &stored);

// The cells of one exported row; number is the listing's 1-based position in the export.
QStringList cells(qint64 number, const StoredListing &listing,
                  std::optional<CoordinateOutput> coordinates = std::nullopt);

} // namespace exportcolumns
