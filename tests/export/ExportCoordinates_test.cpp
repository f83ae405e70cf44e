#include "ListingDatabase.h"
#include "export/ExportCoordinates.h"
#include "export/ListingExport.h"
#include "store/ListingStore.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

StoredListing at(const char *source, const QString &x, const QString &y) {
    StoredListing l = ListingDatabase::numbered(1);
    l.datasource = QString::fromUtf8(source);
    l.x = x;
    l.y = y;
    return l;
}

TEST(ExportCoordinates, EachSourceHasItsDatumOrNone) {
    const std::pair<const char *, std::optional<GeoDatum>> sources[] = {
        {"数据源A", GeoDatum::Gcj02}, {"数据源B", std::nullopt},    {"数据源C", GeoDatum::Bd09},
        {"数据源D", std::nullopt},    {"数据源E", GeoDatum::Gcj02}, {"数据源F", std::nullopt},
        {"数据源G", GeoDatum::Wgs84}, {"别的", std::nullopt},
    };
    for (const auto &[label, datum] : sources)
        EXPECT_EQ(collectedDatum(QString::fromUtf8(label)), datum) << label;
}

TEST(ExportCoordinates, RowsAreConvertedFromTheirSourcesDatum) {
    const GeoPoint gcj{116.404, 39.915};
    struct Case {
        const char *name;
        StoredListing listing;
        CoordinateOutput output;
        std::optional<GeoPoint> point;
        const char *datum;
    };
    const Case cases[] = {
        {"AMap to WGS-84", at("数据源A", "116.404", "39.915"), CoordinateOutput::Wgs84,
         convertDatum(gcj, GeoDatum::Gcj02, GeoDatum::Wgs84), "WGS-84"},
        {"Tencent to BD-09", at("数据源E", "116.404", "39.915"), CoordinateOutput::Bd09,
         convertDatum(gcj, GeoDatum::Gcj02, GeoDatum::Bd09), "BD-09"},
        {"Baidu to GCJ-02", at("数据源C", "116.404", "39.915"), CoordinateOutput::Gcj02,
         convertDatum(gcj, GeoDatum::Bd09, GeoDatum::Gcj02), "GCJ-02"},
        {"Tianditu to GCJ-02", at("数据源G", "116.404", "39.915"), CoordinateOutput::Gcj02,
         convertDatum(gcj, GeoDatum::Wgs84, GeoDatum::Gcj02), "GCJ-02"},
        {"AMap as collected", at("数据源A", "116.404", "39.915"), CoordinateOutput::AsCollected, gcj,
         "GCJ-02"},
        {"Sogou as collected", at("数据源D", "116.404", "39.915"), CoordinateOutput::AsCollected, gcj,
         "未知"},
        {"Sogou cannot be converted", at("数据源D", "116.404", "39.915"), CoordinateOutput::Wgs84,
         std::nullopt, "未知"},
        {"no coordinates", at("数据源A", "", ""), CoordinateOutput::Wgs84, std::nullopt, ""},
        {"not a number", at("数据源A", "abc", "39.9"), CoordinateOutput::Wgs84, std::nullopt, ""},
    };
    for (const Case &c : cases) {
        const ExportedPoint exported = exportedPoint(c.listing, c.output);
        EXPECT_EQ(exported.datum, QString::fromUtf8(c.datum)) << c.name;
        ASSERT_EQ(exported.point.has_value(), c.point.has_value()) << c.name;
        if (c.point) {
            EXPECT_DOUBLE_EQ(exported.point->longitude, c.point->longitude) << c.name;
            EXPECT_DOUBLE_EQ(exported.point->latitude, c.point->latitude) << c.name;
        }
    }
    EXPECT_GT(std::abs(convertDatum(gcj, GeoDatum::Gcj02, GeoDatum::Wgs84).longitude - gcj.longitude), 1e-3)
        << "the conversions shift the point";
}

TEST(ExportCoordinates, NamesOfTheChoice) {
    for (CoordinateOutput output : {CoordinateOutput::AsCollected, CoordinateOutput::Wgs84,
                                    CoordinateOutput::Gcj02, CoordinateOutput::Bd09})
        EXPECT_EQ(parseCoordinateOutput(coordinateOutputName(output).toUpper()), output);
    EXPECT_EQ(parseCoordinateOutput(QStringLiteral("wgs-84")), std::nullopt);
    EXPECT_EQ(parseCoordinateOutput(QString()), std::nullopt);
}

TEST(ExportCoordinates, EveryFormatCarriesTheChosenDatum) {
    ListingDatabase db;
    db.add(at("数据源A", "116.404", "39.915"));
    db.add(at("数据源D", "116.404", "39.915"));
    const ExportOptions wgs84{CoordinateOutput::Wgs84};
    const GeoPoint expected = convertDatum({116.404, 39.915}, GeoDatum::Gcj02, GeoDatum::Wgs84);
    const QString lon = QString::number(expected.longitude, 'f', 6);
    const QString lat = QString::number(expected.latitude, 'f', 6);

    const QString csv = db.file(QStringLiteral("out.csv"));
    ASSERT_TRUE(exportListings(db.path(), csv, wgs84).ok());
    QFile csvFile(csv);
    ASSERT_TRUE(csvFile.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csvFile.readAll()).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("网址,经度,纬度,坐标系"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(",%1,%2,WGS-84").arg(lon, lat))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(",,,未知"))) << lines[2].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("\"116.404,39.915\""))) << "the 坐标 column stays as it was";

    const QString vcf = db.file(QStringLiteral("out.vcf"));
    ASSERT_TRUE(exportListings(db.path(), vcf, wgs84).ok());
    QFile vcfFile(vcf);
    ASSERT_TRUE(vcfFile.open(QIODevice::ReadOnly));
    const QString cards = QString::fromUtf8(vcfFile.readAll());
    EXPECT_EQ(cards.count(QStringLiteral("GEO:")), 1) << "an unknown datum gives no position";
    EXPECT_TRUE(cards.contains(
        QStringLiteral("GEO:%1;%2")
            .arg(QString::number(expected.latitude, 'g', 15), QString::number(expected.longitude, 'g', 15))))
        << cards.toStdString();
}

} // namespace
