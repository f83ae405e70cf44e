#pragma once

#include "export/ExportCoordinates.h"
#include "export/ExportFile.h"
#include "export/ListingExport.h"
#include "export/ListingSink.h"

#include <QString>
#include <QStringList>

namespace csv {

// The field as written: in double quotes, inner quotes doubled, when it holds a
// comma, a double quote or a line break; otherwise unchanged.
QString field(const QString &value);

// The fields joined by commas and ended with CR LF.
QString line(const QStringList &fields);

// A text a spreadsheet would take for a formula, with an apostrophe before it:
// the mark users type for "this is text"; the programs show it and never
// compute the cell. Any other text is unchanged.
QString textCell(const QString &value);

// A phone cell of phone digits with a tab before it. Excel, WPS and
// LibreOffice read a field that starts with a tab as text, so every digit and
// the leading 0 stay, and the tab does not show in the cell; in a text editor
// it is one blank. The other forms are worse: ="..." is a formula, an
// apostrophe shows in every phone cell, and quotes change nothing. Any other
// phone text is treated as textCell() treats it.
QString phoneCell(const QString &value);

// A cell of the import form: the value as stored, except a text that would
// start a formula, which gets an apostrophe before it as OWASP advises for CSV
// files. Phone digits ("+86 138 0013 8000", "-1") are left as stored: made of
// digits, blanks and "+-()" only, they can neither call a function nor read
// another cell.
QString importCell(const QString &value);

} // namespace csv

// Comma-separated text in UTF-8 with CR LF line ends; the first line holds the
// column headers. The spreadsheet form starts with a byte-order mark, so Excel
// recognises the encoding; the import form has none, so a program that does
// not expect one reads the first header as it is.
class CsvListingWriter : public ListingSink {
public:
    explicit CsvListingWriter(const QString &path, std::optional<CoordinateOutput> coordinates = std::nullopt,
                              CsvForm form = CsvForm::Spreadsheet);
    bool write(qint64 number, const StoredListing &listing) override;
    void finish() override;

private:
    QStringList written(QStringList cells) const;

    ExportFile m_file;
    std::optional<CoordinateOutput> m_coordinates;
    CsvForm m_form;
};
