#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <optional>

// Export of the collected listings (the ditudata rows, in collection order) to a
// CSV file, an Excel workbook or vCard contacts. Safe to call from any thread and
// during a run: it reads a snapshot through its own connection.

#include "export/ExportCoordinates.h"
#include "export/ListingSink.h"

enum class ExportFormat { Csv, Xlsx, VCard, GeoJson };

// Whom a CSV file is for. A spreadsheet opens a CSV as if it were typed in, so
// its form guards phone digits with a tab and formula-looking texts with an
// apostrophe; a program that imports the file reads those marks as part of the
// values, so its form holds every value as stored and guards only what would
// start a formula.
enum class CsvForm { Spreadsheet, Import };

// "spreadsheet" or "import" (the command line's and app.ini's words).
QString csvFormName(CsvForm form);
std::optional<CsvForm> parseCsvForm(const QString &text);

// What the user reads: "CSV（Excel/WPS 打开）" or "CSV（导入其他系统）".
QString csvFormTitle(CsvForm form);

// Which listings an export writes: those it accepts.
using ListingSelection = std::function<bool(const StoredListing &)>;

// What an export writes besides the listings' columns.
struct ExportOptions {
    // Longitude, latitude and datum columns (CSV, workbook) and the vCard GEO in
    // this datum; nothing for the columns as they were.
    std::optional<CoordinateOutput> coordinates;
    CsvForm csvForm = CsvForm::Spreadsheet;
    // Only the listings it accepts, numbered among themselves (the map view's
    // current part); every listing when empty.
    ListingSelection selection = {};
};

struct ExportResult {
    qint64 written = 0;    // listings written
    ExportLeftOut leftOut; // listings the format could not hold (GeoJSON: no usable position)
    QString error;         // empty on success, else Chinese text for a message box
    bool ok() const { return error.isEmpty(); }
};

// The format named by the file's extension (.csv, .xlsx, .vcf, .geojson, any case).
std::optional<ExportFormat> exportFormatForPath(const QString &filePath);

// "csv", "xlsx", "vcf" or "geojson".
QString exportSuffix(ExportFormat format);

// A save dialog's filter for the format, e.g. "CSV（导入其他系统） (*.csv)": a CSV
// names its form.
QString exportDialogFilter(ExportFormat format, CsvForm csvForm = CsvForm::Spreadsheet);

// Writes every collected listing to filePath in the format its extension names;
// GeoJSON holds only the listings it can place (see ExportResult::leftOut), and
// an export in which it could place none fails, writing nothing. The
// file is written beside the target under a hidden name and renamed at the end, so a
// failure leaves the folder as it was. Refuses, writing nothing, when no listing has
// been collected. When cancelled turns true the export ends as a failure
// (exportCancelledText()) and leaves the folder as it was. progress, when given,
// hears now and then how many of how many listings are written, on the
// exporting thread.
using ExportProgress = std::function<void(qint64 written, qint64 total)>;
// databasePath: the store's address, dwz.db's path or a postgresql:// address.
ExportResult exportListings(const QString &databasePath, const QString &filePath,
                            const ExportOptions &options = {}, const std::atomic<bool> *cancelled = nullptr,
                            const ExportProgress &progress = {});

// "导出已取消"
QString exportCancelledText();

// What the user is told when nothing has been collected.
QString nothingToExportText();
// What the user is told when a selection holds no listing.
QString nothingSelectedText();

// "已导出 N 条数据到 path" for the user, and what was left out and why.
QString exportSuccessText(const ExportResult &result, const QString &filePath);

// The cities and keywords of the listings an export writes, as stored, for its
// file's name, and how many listings the store holds.
struct ExportContent {
    QStringList cities;
    QStringList keywords;
    qint64 stored = 0;
};

// Reads the distinct cities and keywords and the count of the store at the
// address through a connection of its own, in one read; any thread. Raises StoreException.
ExportContent readExportContent(const QString &address);

// A name that describes the whole file: city_keyword_yyyyMMdd-HHmm.suffix for
// one city and one keyword (广州市_餐饮_20261212-1530.csv), and the count for
// several (3个城市_2个关键词_20261212-1530.csv). Values are counted as the
// export writes them: blanks around them and duplicates do not count, nor do
// empty ones; characters a file name cannot hold are dropped, and an empty part
// is left out.
QString defaultExportFileName(const ExportContent &content, ExportFormat format,
                              const QDateTime &when = QDateTime::currentDateTime());
