#include "ListingDatabase.h"
#include "export/ExportColumns.h"
#include "export/JsonText.h"
#include "export/ListingContact.h"
#include "export/ListingSnapshot.h"
#include "export/VCard.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>
#include <gtest/gtest.h>

// The vCard and GeoJSON exports write their bytes directly for speed. They
// must stay exactly what the general vCard writer gives listingContact()'s
// contacts and what Qt's JSON writer gives each string.
namespace {

QByteArray qtJsonString(const QString &text) {
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

QByteArray ourJsonString(const QString &text) {
    QByteArray out;
    appendJsonString(out, text);
    return out;
}

QString units(std::initializer_list<char16_t> codeUnits) {
    QString text;
    for (char16_t unit : codeUnits)
        text += QChar(unit);
    return text;
}

TEST(JsonString, EveryCodeUnitAloneIsWrittenAsQtWritesIt) {
    for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
        const QString text = QLatin1Char('a') + QChar(char16_t(unit)) + QLatin1Char('b');
        ASSERT_EQ(ourJsonString(text), qtJsonString(text)) << "U+" << std::hex << unsigned(unit);
    }
}

TEST(JsonString, SurrogatesPairedOrNotAreWrittenAsQtWritesThem) {
    QList<QString> texts;
    for (char16_t high = 0xD800; high <= 0xDBFF; high += 0x3F)
        for (char16_t low = 0xDC00; low <= 0xDFFF; low += 0x3F)
            texts << units({high, low}) << units({low, high}) << units({high, high, low});
    texts << units({0xD83D}) << units({0xDE00}) << units({u'x', 0xD83D}) << units({0xDE00, u'x'})
          << QStringLiteral("😀𠀀") << QString() << QStringLiteral("\"\\/\b\f\n\r\t\u0000\u001f\u007f");
    for (const QString &text : texts)
        EXPECT_EQ(ourJsonString(text), qtJsonString(text)) << text.toStdString();
}

// Listings that have broken text writers: every escape character of both
// formats, control characters, line breaks, characters beyond the BMP and
// lone surrogates, empty fields, lines long enough to fold, long phone lists
// and coordinates of every kind.
StoredListing listing(const QString &title, const QString &mobile, const QString &phone, const QString &x,
                      const QString &y, const char *source = "数据源G") {
    StoredListing l = ListingDatabase::numbered(1);
    l.title = title;
    l.mobile = mobile;
    l.phone = phone;
    l.address = title.isEmpty() ? QString() : QStringLiteral("地址：") + title;
    l.city = title.left(3);
    l.keyword = title.right(2);
    l.url = title.isEmpty() ? QString() : QStringLiteral("https://map.example/poi?q=") + title;
    l.datasource = QString::fromUtf8(source);
    l.x = x;
    l.y = y;
    return l;
}

QList<StoredListing> trickyListings() {
    const QString x = QStringLiteral("113.264385"), y = QStringLiteral("23.129112");
    const QString longPhones = QStringLiteral("13800138000 13900139000 13700137000 13600136000 13500135000 "
                                              "13400134000 13300133000 13200132000 13100131000 13000130000");
    QList<StoredListing> listings{
        listing(QStringLiteral("\"引号\" 'single' \\反斜杠\\ ;分号; ,逗号,"), longPhones,
                QStringLiteral("020-88881234,0755-88885678;010 6666 7777|021-5555/0086 20 1234 5678"), x, y),
        listing(QStringLiteral("ctl\u0001\u0002\u001f\u007f\ttab\u0000nul"), QString(), QString(), x, y),
        listing(QStringLiteral("line\r\nbreak\rcr\nlf\u2028sep"), QStringLiteral("+86 138 0013 8000"),
                QStringLiteral("0755 8888 1234 (总机)"), QStringLiteral(" 113.5 "), QStringLiteral("22.5\t")),
        listing(QStringLiteral("😀𠀀𝄞").repeated(9) + QStringLiteral("汉字a").repeated(20), longPhones,
                longPhones, x, y, "数据源A"),
        listing(units({u'a', 0xD83D, u'b', 0xDE00, u'c'}) + QStringLiteral("孤立代理"), QString(), QString(),
                x, y, "数据源C"),
        listing(QString(), QString(), QString(), QString(), QString()),
        listing(QStringLiteral(" \t "), QStringLiteral("  "), QString(), QStringLiteral("0"), y),
        listing(QStringLiteral("\u0001"), QString(), QString(), QStringLiteral("abc"),
                QStringLiteral("1e400")),
        listing(QStringLiteral("off the globe"), QString(), QString(), QStringLiteral("200"), y),
        listing(QStringLiteral("unknown datum"), QString(), QString(), x, y, "数据源B"),
        listing(QStringLiteral("a").repeated(74) + QStringLiteral("汉"), QString(), QString(),
                QStringLiteral("-0.000001"), QStringLiteral("89.9999999999999999")),
        listing(QStringLiteral("x").repeated(200), QString(), QString(), QStringLiteral("1e2"),
                QStringLiteral("+45")),
    };
    listings[1].createTime = QStringLiteral("1999-01-02 03:04:05");
    listings[5].city = QStringLiteral("城市");
    listings[6].keyword = QString();
    listings[6].datasource = QString();
    return listings;
}

QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The listings as the store gives them back, which is what the export reads.
QList<StoredListing> storedListings(const ListingDatabase &db) {
    QList<StoredListing> listings;
    ListingSnapshot(db.path()).forEach([&](const StoredListing &l) { listings.append(l); });
    return listings;
}

// The file as the general vCard writer writes listingContact()'s contacts.
QByteArray vcardThroughContacts(const QList<StoredListing> &listings,
                                std::optional<CoordinateOutput> coordinates) {
    TvCard card;
    for (const StoredListing &l : listings)
        card.vContacts.Add() = listingContact(l, coordinates);
    return card.SaveToString().toUtf8();
}

// The file as a FeatureCollection of the export's columns and cells, each
// string escaped by Qt's JSON writer.
QByteArray geoJsonThroughQt(const QList<StoredListing> &listings) {
    const QStringList headers = exportcolumns::headers();
    QByteArray text = "{\"type\":\"FeatureCollection\",\"features\":[";
    bool first = true;
    qint64 number = 0;
    for (const StoredListing &l : listings) {
        ++number;
        const ExportedPoint collected = exportedPoint(l, CoordinateOutput::AsCollected);
        const ExportedPoint wgs84 = exportedPoint(l, CoordinateOutput::Wgs84);
        if (!collected.point || !wgs84.point || std::abs(collected.point->longitude) > 180 ||
            std::abs(collected.point->latitude) > 90)
            continue;
        const QStringList cells = exportcolumns::cells(number, l);
        text += first ? "\n" : ",\n";
        first = false;
        text += "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":[" +
                QByteArray::number(wgs84.point->longitude, 'f', 6) + ',' +
                QByteArray::number(wgs84.point->latitude, 'f', 6) + "]},\"properties\":{" +
                qtJsonString(headers[exportcolumns::Number]) + ':' + QByteArray::number(number);
        for (int column = exportcolumns::Number + 1; column < exportcolumns::Count; ++column)
            text += ',' + qtJsonString(headers[column]) + ':' + qtJsonString(cells[column]);
        text += ',' + qtJsonString(QStringLiteral("原坐标系")) + ':' + qtJsonString(collected.datum) + "}}";
    }
    return text + "\n]}\n";
}

class ExportSameBytes : public ::testing::Test {
protected:
    void SetUp() override {
        for (const StoredListing &l : trickyListings())
            db.add(l);
        stored = storedListings(db);
        ASSERT_EQ(stored.size(), trickyListings().size());
    }
    ListingDatabase db;
    QList<StoredListing> stored;
};

TEST_F(ExportSameBytes, VCardIsWhatTheGeneralWriterWritesForEachCoordinateChoice) {
    const std::optional<CoordinateOutput> choices[] = {std::nullopt, CoordinateOutput::AsCollected,
                                                       CoordinateOutput::Wgs84, CoordinateOutput::Gcj02,
                                                       CoordinateOutput::Bd09};
    for (const std::optional<CoordinateOutput> &coordinates : choices) {
        const QString name = coordinates ? coordinateOutputName(*coordinates) : QStringLiteral("none");
        const QString file = db.file(name + QStringLiteral(".vcf"));
        ExportOptions options;
        options.coordinates = coordinates;
        const ExportResult result = exportListings(db.path(), file, options);
        ASSERT_TRUE(result.ok()) << result.error.toStdString();
        EXPECT_EQ(readFile(file).toStdString(), vcardThroughContacts(stored, coordinates).toStdString())
            << name.toStdString();
    }
}

TEST_F(ExportSameBytes, GeoJsonIsWhatQtsJsonWriterWritesForEachString) {
    const QString file = db.exportTo("map.geojson");
    EXPECT_EQ(readFile(file).toStdString(), geoJsonThroughQt(stored).toStdString());
}

} // namespace
