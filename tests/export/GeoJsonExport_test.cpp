#include "ExternalReaders.h"
#include "ListingDatabase.h"
#include "export/ListingExport.h"
#include "util/GeoDatum.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

StoredListing at(int n, const char *source, const QString &x, const QString &y) {
    StoredListing l = ListingDatabase::numbered(n);
    l.datasource = QString::fromUtf8(source);
    l.x = x;
    l.y = y;
    return l;
}

const QString hostileTitle = QStringLiteral("\"引号\" \\ 反斜杠\u0000\n换行");

class GeoJsonExport : public ::testing::Test {
protected:
    void SetUp() override {
        const QString x = QStringLiteral("113.26"), y = QStringLiteral("23.13");
        db.add(at(1, "数据源G", x, y));                     // WGS-84 already
        db.add(at(2, "数据源A", x, y));                     // GCJ-02
        db.add(at(3, "数据源B", x, y));                     // datum unknown: left out
        db.add(at(4, "数据源C", x, y));                     // BD-09
        db.add(at(5, "数据源E", QString(), QString()));     // no coordinates: left out
        db.add(at(6, "数据源G", x, QStringLiteral("123"))); // not on Earth: left out
        StoredListing hostile = at(7, "数据源G", x, y);
        hostile.title = hostileTitle;
        db.add(hostile);
    }
    ListingDatabase db;
};

TEST_F(GeoJsonExport, ReaderFindsEveryPlaceableListingInWgs84AndTheRestIsCounted) {
    const QString file = db.file(QStringLiteral("map.geojson"));
    const ExportResult result = exportListings(db.path(), file);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.written, 4);
    EXPECT_EQ(result.leftOut.withoutCoordinates, 2);
    EXPECT_EQ(result.leftOut.unknownDatum, 1);
    EXPECT_TRUE(
        exportSuccessText(result, file).endsWith(QStringLiteral("；2 条没有坐标、1 条坐标系未知，未写入")))
        << exportSuccessText(result, file).toStdString();

    const QJsonObject read = QJsonDocument::fromJson(runReader("read_geojson.py", file)).object();
    EXPECT_TRUE(read[QStringLiteral("valid")].toBool()) << QJsonDocument(read).toJson().toStdString();
    EXPECT_EQ(read[QStringLiteral("type")].toString(), QStringLiteral("FeatureCollection"));
    EXPECT_FALSE(read[QStringLiteral("crs")].toBool()) << "RFC 7946 has no crs member";
    const QJsonArray features = read[QStringLiteral("features")].toArray();
    ASSERT_EQ(features.size(), 4);

    const struct {
        int number;
        const char *collectedDatum;
        std::optional<GeoDatum> datum;
    } expected[] = {{1, "WGS-84", GeoDatum::Wgs84},
                    {2, "GCJ-02", GeoDatum::Gcj02},
                    {4, "BD-09", GeoDatum::Bd09},
                    {7, "WGS-84", GeoDatum::Wgs84}};
    const GeoPoint collected{113.26, 23.13};
    for (qsizetype i = 0; i < features.size(); ++i) {
        const QJsonArray feature = features[i].toArray();
        const QJsonObject properties = feature[2].toObject();
        EXPECT_EQ(properties[QStringLiteral("编号")].toInt(), expected[i].number) << i;
        EXPECT_EQ(properties[QStringLiteral("原坐标系")].toString(),
                  QString::fromUtf8(expected[i].collectedDatum));
        EXPECT_EQ(properties[QStringLiteral("坐标")].toString(), QStringLiteral("113.26,23.13"))
            << "as collected";
        // The point is WGS-84: taken back into the collected datum it is the collected point.
        const GeoPoint written{feature[0].toDouble(), feature[1].toDouble()};
        const GeoPoint back = convertDatum(written, GeoDatum::Wgs84, *expected[i].datum);
        EXPECT_NEAR(back.longitude, collected.longitude, 2e-6) << i;
        EXPECT_NEAR(back.latitude, collected.latitude, 2e-6) << i;
        if (expected[i].datum != GeoDatum::Wgs84) { // the shift of a Chinese datum is hundreds of metres
            EXPECT_GT(std::abs(written.longitude - collected.longitude), 1e-3) << i;
        }
    }
    EXPECT_EQ(features[3].toArray()[2].toObject()[QStringLiteral("标题名称")].toString(), hostileTitle);
    EXPECT_EQ(features[0].toArray()[2].toObject()[QStringLiteral("手机")].toString(),
              QStringLiteral("13800000001"))
        << "phones as collected, without the marks of the CSV";
    EXPECT_EQ(features[0].toArray()[2].toObject()[QStringLiteral("关键字")].toString(),
              QStringLiteral("餐饮"))
        << "the keyword without the blank the source stored after it";

    // The properties keep the columns' order.
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(raw.readAll());
    qsizetype last = -1;
    for (const char *name : {"编号", "标题名称", "手机", "座机", "地址", "城市", "关键字", "数据源", "坐标",
                             "网址", "原坐标系"}) {
        const qsizetype position =
            text.indexOf(QLatin1Char('"') + QString::fromUtf8(name) + QStringLiteral("\":"));
        EXPECT_GT(position, last) << name;
        last = position;
    }
}

TEST(GeoJsonExportNothingPlaceable, FailsWithTheReasonAndWritesNothing) {
    ListingDatabase db;
    db.add(at(1, "数据源B", QStringLiteral("113.26"), QStringLiteral("23.13")));
    db.add(at(2, "数据源A", QString(), QString()));
    const QString file = db.file(QStringLiteral("map.geojson"));
    const ExportResult result = exportListings(db.path(), file);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error,
              QStringLiteral("没有可以放到地图上的数据（1 条没有坐标、1 条坐标系未知），没有写入文件。"));
    EXPECT_FALSE(QFile::exists(file));
}

} // namespace
