#include "HeadlessRun.h"
#include "store/SQLiteWrapper.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// A simulated Tencent run (GCJ-02) exported as GeoJSON and opened with the
// geojson library: one valid Point per listing that has coordinates, in
// WGS-84, so a few hundred metres from where the service put it.
TEST(SimulatedGeoJson, ReaderLoadsOneFeaturePerListingWithCoordinates) {
    HeadlessRun headless;
    const QString file = headless.dir.filePath(QStringLiteral("run.geojson"));
    const QStringList stored =
        headless.run({QStringLiteral("--simulate"), QStringLiteral("--source=E"),
                      QStringLiteral("--city=巴音郭楞蒙古自治州"), QStringLiteral("--keyword=餐饮"),
                      QStringLiteral("--export=") + file});
    ASSERT_EQ(headless.exitCode, 0) << qPrintable(headless.output);
    ASSERT_FALSE(stored.isEmpty());

    TSQLiteDatabase db(headless.databasePath());
    TSQLiteTable placed =
        db.getTable(QStringLiteral("SELECT x, y FROM ditudata WHERE x <> '' AND y <> '' ORDER BY rowid"));
    ASSERT_GT(placed.count(), 0);
    EXPECT_TRUE(
        headless.output.contains(QStringLiteral("已导出 %1 条数据到 %2").arg(placed.count()).arg(file)))
        << qPrintable(headless.output);

    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(QUORVANT_SOURCE_DIR "/tests/export/readers/read_geojson.py"), file});
    ASSERT_TRUE(reader.waitForFinished(60000));
    ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    const QJsonObject read = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
    EXPECT_TRUE(read[QStringLiteral("valid")].toBool()) << QJsonDocument(read).toJson().toStdString();
    const QJsonArray features = read[QStringLiteral("features")].toArray();
    ASSERT_EQ(features.size(), placed.count());
    for (const QJsonValue &value : features) {
        const QJsonArray feature = value.toArray();
        const double longitude = placed.fieldAsString(QStringLiteral("x")).toDouble();
        const double latitude = placed.fieldAsString(QStringLiteral("y")).toDouble();
        // Inside China GCJ-02 lies 100 to 700 m from WGS-84.
        const double shift = std::hypot(feature[0].toDouble() - longitude, feature[1].toDouble() - latitude);
        EXPECT_GT(shift, 0.0005) << qPrintable(QJsonDocument(feature).toJson());
        EXPECT_LT(shift, 0.01) << qPrintable(QJsonDocument(feature).toJson());
        EXPECT_EQ(feature[2].toObject()[QStringLiteral("原坐标系")].toString(), QStringLiteral("GCJ-02"));
        placed.next();
    }
}

} // namespace
