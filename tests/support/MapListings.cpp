#include "MapListings.h"

#include "store/SQLiteWrapper.h"
#include "util/GeoDatum.h"

#include <QRandomGenerator>

namespace {

struct City {
    const char *name;
    double longitude; // WGS-84 centre
    double latitude;
};
const City cities[] = {
    {"珠海市", 113.5767, 22.2707}, {"广州市", 113.2644, 23.1291}, {"深圳市", 114.0579, 22.5431}};
const char *const keywords[] = {"餐饮 ", "酒店 "};
// Each source's datum as its listings are stored (docs/coordinates.md); the
// three without a known one get WGS-84 values, as good as any.
const GeoDatum sourceDatums[] = {GeoDatum::Gcj02, GeoDatum::Wgs84, GeoDatum::Bd09, GeoDatum::Wgs84,
                                 GeoDatum::Gcj02, GeoDatum::Wgs84, GeoDatum::Wgs84};

} // namespace

QVector<StoredListing> mapTestListings(int count) {
    QRandomGenerator random(20260401);
    QVector<StoredListing> listings;
    listings.reserve(count);
    for (int i = 1; i <= count; ++i) {
        const City &city = cities[i % 3];
        const int source = i % 7;
        StoredListing listing;
        listing.createTime = QStringLiteral("2026-04-01 10:00:00");
        listing.title = QStringLiteral("店%1").arg(i);
        listing.mobile = QStringLiteral("138%1").arg(i, 8, 10, QLatin1Char('0'));
        listing.phone = i % 2 ? QStringLiteral("0756-%1").arg(1000000 + i) : QString();
        listing.address = QStringLiteral("%1某路%2号").arg(QString::fromUtf8(city.name)).arg(i);
        listing.city = QString::fromUtf8(city.name);
        listing.keyword = QString::fromUtf8(keywords[i % 2]);
        listing.datasource = QStringLiteral("数据源") + QChar(u'A' + source);
        if (i % 11 != 5) {
            const GeoPoint wgs{city.longitude + random.bounded(0.24) - 0.12,
                               city.latitude + random.bounded(0.20) - 0.10};
            const GeoPoint stored = convertDatum(wgs, GeoDatum::Wgs84, sourceDatums[source]);
            listing.x = QString::number(stored.longitude, 'f', 6);
            listing.y = QString::number(stored.latitude, 'f', 6);
        }
        listings.append(listing);
    }
    return listings;
}

void storeListings(const QString &databasePath, const QVector<StoredListing> &listings) {
    TSQLiteDatabase db(databasePath);
    db.execSQL(QStringLiteral("BEGIN"));
    for (const StoredListing &l : listings)
        db.execSQL(
            QStringLiteral("INSERT INTO ditudata(create_time, title, mobile, phone, address, city, "
                           "keyword, datasource, x, y) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {l.createTime, l.title, l.mobile, l.phone, l.address, l.city, l.keyword, l.datasource, l.x, l.y});
    db.execSQL(QStringLiteral("COMMIT"));
}
