#pragma once

#include <QString>
#include <QStringList>

struct StoredListing;

// The columns of an exported table: the result grid's columns, then the
// coordinates and the page address, which the grid keeps hidden.
namespace exportcolumns {

enum Column { Number, Title, Mobile, Landline, Address, City, Keyword, Source, Coordinates, Url, Count };

const QStringList &headers();

// x + "," + y when both are known, else empty.
QString coordinates(const QString &x, const QString &y);

// The cells of one exported row; number is the listing's 1-based position in the export.
QStringList cells(qint64 number, const StoredListing &listing);

} // namespace exportcolumns
