#pragma once

#include "export/ExportCoordinates.h"
#include "export/ExportFile.h"
#include "export/ListingSink.h"

#include <QString>
#include <QStringList>

namespace csv {

// The field as written: in double quotes, inner quotes doubled, when it holds a
// comma, a double quote or a line break; otherwise unchanged.
QString field(const QString &value);

// The fields joined by commas and ended with CR LF.
QString line(const QStringList &fields);

} // namespace csv

// Comma-separated text in UTF-8 with a byte-order mark, so Excel recognises the
// encoding, and CR LF line ends; the first line holds the column headers.
class CsvListingWriter : public ListingSink {
public:
    explicit CsvListingWriter(const QString &path,
                              std::optional<CoordinateOutput> coordinates = std::nullopt);
    void write(qint64 number, const StoredListing &listing) override;
    void finish() override;

private:
    ExportFile m_file;
    std::optional<CoordinateOutput> m_coordinates;
};
