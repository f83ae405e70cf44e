#include "ListingDatabase.h"
#include "export/MapPoints.h"
#include "export/MapSelection.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

StoredListing listing(const char *title, const char *city, const char *keyword, const char *source,
                      const char *x, const char *y) {
    StoredListing l = ListingDatabase::numbered(0);
    l.title = QString::fromUtf8(title);
    l.city = QString::fromUtf8(city);
    l.keyword = QString::fromUtf8(keyword);
    l.datasource = QString::fromUtf8(source);
    l.x = QString::fromUtf8(x);
    l.y = QString::fromUtf8(y);
    return l;
}

TEST(ListingFilter, LetsThroughWhatItNames) {
    const StoredListing zhuhai = listing("甲", "珠海市", "餐饮 ", "数据源A", "113.5", "22.2");
    const struct Case {
        const char *name;
        ListingFilter filter;
        bool matches;
    } cases[] = {
        {"no filter", {}, true},
        {"part of the city", {QStringLiteral("珠海"), {}, {}}, true},
        {"the whole city", {QStringLiteral("珠海市"), {}, {}}, true},
        {"another city", {QStringLiteral("广州"), {}, {}}, false},
        {"the keyword without its stored blank", {{}, QStringLiteral("餐饮"), {}}, true},
        {"the keyword with a blank of its own", {{}, QStringLiteral("餐饮 "), {}}, false},
        {"its source", {{}, {}, QStringLiteral("数据源A")}, true},
        {"another source", {{}, {}, QStringLiteral("数据源C")}, false},
        {"a source is named whole", {{}, {}, QStringLiteral("数据源")}, false},
        {"all three", {QStringLiteral("珠海"), QStringLiteral("餐"), QStringLiteral("数据源A")}, true},
        {"two of three", {QStringLiteral("珠海"), QStringLiteral("酒店"), QStringLiteral("数据源A")}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.filter.matches(zhuhai), c.matches) << c.name;
}

TEST(MapPlace, ConvertsFromTheSourcesDatumIntoTheTilesDatum) {
    const GeoPoint wgs{113.5767, 22.2707};
    const GeoPoint gcj = convertDatum(wgs, GeoDatum::Wgs84, GeoDatum::Gcj02);
    const GeoPoint bd = convertDatum(wgs, GeoDatum::Wgs84, GeoDatum::Bd09);
    const auto text = [](double v) {
        return QString::number(v, 'f', 9).toUtf8();
    };
    const struct Case {
        const char *name;
        const char *source;
        GeoPoint stored;
        GeoDatum tiles;
        std::optional<GeoPoint> wanted;
        bool datumKnown;
    } cases[] = {
        {"AMap on GCJ-02 tiles", "数据源A", gcj, GeoDatum::Gcj02, gcj, true},
        {"Baidu on GCJ-02 tiles", "数据源C", bd, GeoDatum::Gcj02, gcj, true},
        {"Tianditu on GCJ-02 tiles", "数据源G", wgs, GeoDatum::Gcj02, gcj, true},
        {"Tencent on WGS-84 tiles", "数据源E", gcj, GeoDatum::Wgs84, wgs, true},
        {"Sogou's own datum: as collected", "数据源D", bd, GeoDatum::Gcj02, bd, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<MapPlace> place =
            mapPlace(listing("甲", "珠海市", "", c.source, text(c.stored.longitude), text(c.stored.latitude)),
                     c.tiles);
        ASSERT_TRUE(place);
        // Baidu's published formula and its inverse agree to some centimetres.
        EXPECT_NEAR(place->point.longitude, c.wanted->longitude, 1e-6);
        EXPECT_NEAR(place->point.latitude, c.wanted->latitude, 1e-6);
        EXPECT_EQ(place->datumKnown, c.datumKnown);
    }
    for (const auto &[x, y] :
         {std::pair{"", ""}, {"113.5", ""}, {"abc", "22"}, {"200", "22"}, {"113", "-95"}})
        EXPECT_FALSE(mapPlace(listing("甲", "", "", "数据源A", x, y), GeoDatum::Gcj02)) << x << "," << y;
}

// A store with listings inside and outside a part of Zhuhai, of two keywords.
class MapExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        const StoredListing rows[] = {
            listing("内1", "珠海市", "餐饮 ", "数据源A", "113.52", "22.25"),
            listing("外1", "珠海市", "餐饮 ", "数据源A", "113.70", "22.25"),
            listing("内2", "珠海市", "酒店 ", "数据源A", "113.53", "22.26"),
            listing("无坐标", "珠海市", "餐饮 ", "数据源A", "", ""),
            // Baidu's values lie outside, its place on GCJ-02 tiles inside.
            listing("内3", "珠海市", "餐饮 ", "数据源C", "113.5399", "22.2659"),
            listing("外2", "广州市", "餐饮 ", "数据源A", "113.26", "23.13"),
        };
        for (const StoredListing &row : rows)
            db.add(row);
    }
    ExportResult exportPart(const char *name, const ListingFilter &filter) {
        ExportOptions options;
        options.csvForm = CsvForm::Import;
        options.selection = mapSelection(filter, part, GeoDatum::Gcj02);
        return exportListings(db.path(), db.file(QLatin1String(name)), options);
    }
    QStringList csvRows(const char *name) {
        QFile file(db.file(QLatin1String(name)));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QStringList rows =
            QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        rows.removeFirst();
        for (QString &row : rows)
            row = row.section(QLatin1Char(','), 0, 1);
        return rows;
    }

    ListingDatabase db;
    const MapBounds part{22.20, 113.50, 22.30, 113.535};
};

TEST_F(MapExportTest, ThePartWritesTheListingsInsideItNumberedAmongThemselves) {
    const ExportResult all = exportPart("all.csv", {});
    ASSERT_TRUE(all.ok()) << all.error.toStdString();
    EXPECT_EQ(all.written, 3);
    EXPECT_EQ(csvRows("all.csv"), (QStringList{"1,内1", "2,内2", "3,内3"}));

    const ExportResult food = exportPart("food.csv", {{}, QStringLiteral("餐饮"), {}});
    ASSERT_TRUE(food.ok()) << food.error.toStdString();
    EXPECT_EQ(csvRows("food.csv"), (QStringList{"1,内1", "2,内3"}));
}

TEST_F(MapExportTest, APartWithNothingInsideWritesNoFile) {
    const ExportResult result = exportPart("none.csv", {QStringLiteral("深圳"), {}, {}});
    EXPECT_EQ(result.error, nothingSelectedText());
    EXPECT_FALSE(QFile::exists(db.file(QStringLiteral("none.csv"))));
}

TEST_F(MapExportTest, TheWorkbookHoldsThePartToo) {
    const ExportResult result = exportPart("part.xlsx", {});
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.written, 3);
}

TEST_F(MapExportTest, TheMapReadsTheFiltersListingsInChunksInTheTilesDatum) {
    const MapPointSet set = readMapPoints(db.path(), {QStringLiteral("珠海"), {}, {}}, GeoDatum::Gcj02, 2);
    EXPECT_EQ(set.matching, 5);
    EXPECT_EQ(set.placed, 4);
    EXPECT_EQ(set.withoutCoordinates, 1);
    EXPECT_EQ(set.unknownDatum, 0);
    ASSERT_EQ(set.chunks.size(), 2);
    QStringList titles;
    for (const QByteArray &chunk : set.chunks) {
        const QJsonArray points = QJsonDocument::fromJson(chunk).array();
        EXPECT_LE(points.size(), 2);
        for (const QJsonValue &p : points) {
            const QJsonArray point = p.toArray();
            ASSERT_EQ(point.size(), 8);
            titles.append(point[3].toString());
            if (point[3].toString() == QLatin1String("内3")) {
                const GeoPoint gcj = convertDatum({113.5399, 22.2659}, GeoDatum::Bd09, GeoDatum::Gcj02);
                EXPECT_NEAR(point[0].toDouble(), gcj.latitude, 1e-7);
                EXPECT_NEAR(point[1].toDouble(), gcj.longitude, 1e-7);
                EXPECT_EQ(point[2].toString(), "数据源C");
            }
        }
    }
    EXPECT_EQ(titles, (QStringList{"内1", "外1", "内2", "内3"}));
    ASSERT_TRUE(set.extent);
    EXPECT_DOUBLE_EQ(set.extent->east, 113.70);
    // The filter's lists name the whole store, whatever the filter.
    EXPECT_EQ(set.cities, (QStringList{"广州市", "珠海市"}));
    EXPECT_EQ(set.keywords, (QStringList{"酒店", "餐饮"}));
}

} // namespace
