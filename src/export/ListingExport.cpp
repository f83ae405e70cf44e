#include "export/ListingExport.h"

#include "export/CsvListingWriter.h"
#include "export/ExportFailure.h"
#include "export/GeoJsonListingWriter.h"
#include "export/ListingSnapshot.h"
#include "export/StagedFile.h"
#include "export/VcfListingWriter.h"
#include "export/XlsxListingWriter.h"
#include "store/ListingReader.h"
#include "store/ListingStore.h"
#include "store/StoreAddress.h"
#include "store/StoreException.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <memory>

namespace {

const QString nothingToExport = QStringLiteral("还没有采集到数据，没有可导出的内容。");
// Progress is told this often, so that telling it costs next to nothing.
constexpr qint64 progressEveryRows = 2000;

std::unique_ptr<ListingSink> makeSink(ExportFormat format, const QString &path, qint64 rowCount,
                                      const ExportOptions &options) {
    switch (format) {
    case ExportFormat::Csv:
        return std::make_unique<CsvListingWriter>(path, options.coordinates, options.csvForm);
    case ExportFormat::Xlsx:
        return std::make_unique<XlsxListingWriter>(path, rowCount, options.coordinates);
    case ExportFormat::GeoJson:
        return std::make_unique<GeoJsonListingWriter>(path);
    case ExportFormat::VCard:
        break;
    }
    return std::make_unique<VcfListingWriter>(path, options.coordinates);
}

ExportResult failure(const QString &text) {
    return ExportResult{0, {}, text};
}

// Why listings were left out: "12 条没有坐标、3 条坐标系未知".
QString leftOutReasons(const ExportLeftOut &leftOut) {
    QStringList reasons;
    if (leftOut.withoutCoordinates > 0)
        reasons << QStringLiteral("%1 条没有坐标").arg(leftOut.withoutCoordinates);
    if (leftOut.unknownDatum > 0)
        reasons << QStringLiteral("%1 条坐标系未知").arg(leftOut.unknownDatum);
    return reasons.join(QStringLiteral("、"));
}

QString noPlaceableListingText(const ExportLeftOut &leftOut) {
    return QStringLiteral("没有可以放到地图上的数据（%1），没有写入文件。").arg(leftOutReasons(leftOut));
}

// One part of the name: the value when there is one, else how many there are.
QString namePart(const QStringList &values, const QString &severalText) {
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    QStringList distinct;
    for (const QString &value : values) {
        const QString shown = value.trimmed();
        if (!shown.isEmpty() && !distinct.contains(shown))
            distinct.append(shown);
    }
    if (distinct.size() > 1)
        return severalText.arg(distinct.size());
    return distinct.isEmpty() ? QString() : distinct.first().remove(unsafe);
}

} // namespace

std::optional<ExportFormat> exportFormatForPath(const QString &filePath) {
    const QString suffix = QFileInfo(filePath).suffix().toLower();
    if (suffix == QLatin1String("csv"))
        return ExportFormat::Csv;
    if (suffix == QLatin1String("xlsx"))
        return ExportFormat::Xlsx;
    if (suffix == QLatin1String("vcf"))
        return ExportFormat::VCard;
    if (suffix == QLatin1String("geojson"))
        return ExportFormat::GeoJson;
    return std::nullopt;
}

QString exportSuffix(ExportFormat format) {
    switch (format) {
    case ExportFormat::Csv:
        return QStringLiteral("csv");
    case ExportFormat::Xlsx:
        return QStringLiteral("xlsx");
    case ExportFormat::GeoJson:
        return QStringLiteral("geojson");
    case ExportFormat::VCard:
        break;
    }
    return QStringLiteral("vcf");
}

QString csvFormName(CsvForm form) {
    return form == CsvForm::Import ? QStringLiteral("import") : QStringLiteral("spreadsheet");
}

std::optional<CsvForm> parseCsvForm(const QString &text) {
    const QString name = text.trimmed().toLower();
    for (const CsvForm form : {CsvForm::Spreadsheet, CsvForm::Import}) {
        if (name == csvFormName(form))
            return form;
    }
    return std::nullopt;
}

QString csvFormTitle(CsvForm form) {
    return form == CsvForm::Import ? QStringLiteral("CSV（导入其他系统）")
                                   : QStringLiteral("CSV（Excel/WPS 打开）");
}

QString exportDialogFilter(ExportFormat format, CsvForm csvForm) {
    switch (format) {
    case ExportFormat::Csv:
        return csvFormTitle(csvForm) + QStringLiteral(" (*.csv)");
    case ExportFormat::Xlsx:
        return QStringLiteral("Excel 工作簿 (*.xlsx)");
    case ExportFormat::GeoJson:
        return QStringLiteral("GeoJSON 地图文件 (*.geojson)");
    case ExportFormat::VCard:
        break;
    }
    return QStringLiteral("vCard 通讯录 (*.vcf)");
}

ExportResult exportListings(const QString &databasePath, const QString &filePath,
                            const ExportOptions &options, const std::atomic<bool> *cancelled,
                            const ExportProgress &progress) {
    const std::optional<ExportFormat> format = exportFormatForPath(filePath);
    if (!format)
        return failure(QStringLiteral("不支持导出为“%1”：请使用 .csv、.xlsx、.vcf 或 .geojson 文件。")
                           .arg(QFileInfo(filePath).fileName()));
    // Opening a missing database would create it; nothing was collected then.
    if (!isSharedStoreAddress(databasePath) && !QFileInfo(databasePath).isFile())
        return failure(nothingToExport);
    try {
        ListingSnapshot snapshot(databasePath);
        qint64 total = snapshot.count();
        if (total == 0)
            return failure(nothingToExport);
        if (options.selection) {
            // Counted first: the workbook is laid out for the rows it will hold.
            total = 0;
            snapshot.forEach([&](const StoredListing &listing) {
                if (cancelled && cancelled->load())
                    throw ExportFailure(exportCancelledText());
                if (options.selection(listing))
                    ++total;
            });
            if (total == 0)
                return failure(nothingSelectedText());
        }
        StagedFile staged(filePath);
        qint64 done = 0;
        qint64 written = 0;
        ExportLeftOut leftOut;
        {
            const std::unique_ptr<ListingSink> sink = makeSink(*format, staged.path(), total, options);
            snapshot.forEach([&](const StoredListing &listing) {
                if (cancelled && cancelled->load())
                    throw ExportFailure(exportCancelledText());
                if (options.selection && !options.selection(listing))
                    return;
                if (sink->write(++done, listing))
                    ++written;
                if (progress && done % progressEveryRows == 0)
                    progress(done, total);
            });
            leftOut = sink->leftOut();
            if (written == 0)
                return failure(noPlaceableListingText(leftOut));
            sink->finish();
        }
        staged.commit();
        return ExportResult{written, leftOut, {}};
    } catch (const ExportFailure &e) {
        return failure(e.message());
    } catch (const StoreException &e) {
        return failure(QStringLiteral("读取采集数据失败：%1").arg(QString::fromUtf8(e.what())));
    } catch (const std::exception &e) {
        return failure(QStringLiteral("导出失败：%1").arg(QString::fromUtf8(e.what())));
    }
}

QString exportCancelledText() {
    return QStringLiteral("导出已取消");
}

QString nothingToExportText() {
    return nothingToExport;
}

QString nothingSelectedText() {
    return QStringLiteral("当前范围内没有数据，没有写入文件。");
}

QString exportSuccessText(const ExportResult &result, const QString &filePath) {
    QString text =
        QStringLiteral("已导出 %1 条数据到 %2").arg(result.written).arg(QDir::toNativeSeparators(filePath));
    if (result.leftOut.total() > 0)
        text += QStringLiteral("；%1，未写入").arg(leftOutReasons(result.leftOut));
    return text;
}

ExportContent readExportContent(const QString &address) {
    const std::unique_ptr<ListingReader> reader = openListingReader(address);
    return {reader->distinct(ListingText::City), reader->distinct(ListingText::Keyword), reader->count()};
}

QString defaultExportFileName(const ExportContent &content, ExportFormat format, const QDateTime &when) {
    QStringList parts;
    for (const QString &part : {namePart(content.cities, QStringLiteral("%1个城市")),
                                namePart(content.keywords, QStringLiteral("%1个关键词"))}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    parts.append(when.toString(QStringLiteral("yyyyMMdd-HHmm")));
    return parts.join(QLatin1Char('_')) + QLatin1Char('.') + exportSuffix(format);
}
