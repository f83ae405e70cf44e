#include "ListingDatabase.h"

#include "store/DBconn.h"
#include "store/SQLiteWrapper.h"

#include <gtest/gtest.h>

ListingDatabase::ListingDatabase() {
    DBconn(path()).initDB();
}

void ListingDatabase::add(const StoredListing &l) {
    TSQLiteDatabase db(path());
    db.execSQL(
        QStringLiteral("INSERT INTO ditudata(create_time,title,mobile,phone,qq,address,url,city,keyword,"
                       "datasource,x,y) VALUES(?,?,?,?,'',?,?,?,?,?,?,?)"),
        {l.createTime, l.title, l.mobile, l.phone, l.address, l.url, l.city, l.keyword, l.datasource, l.x,
         l.y});
}

StoredListing ListingDatabase::numbered(int n) {
    const QString tag = QString::number(n);
    return StoredListing{QStringLiteral("2026-12-12 15:30:00"),
                         QStringLiteral("餐厅") + tag,
                         QStringLiteral("138%1").arg(n, 8, 10, QLatin1Char('0')),
                         QStringLiteral("020-8%1").arg(n, 7, 10, QLatin1Char('0')),
                         QStringLiteral("广州市天河路") + tag + QStringLiteral("号"),
                         QStringLiteral("https://map.example/poi/") + tag,
                         QStringLiteral("广州市"),
                         QStringLiteral("餐饮 "),
                         QStringLiteral("数据源G"),
                         QStringLiteral("113.26"),
                         QStringLiteral("23.13")};
}

QString ListingDatabase::exportTo(const char *name, CsvForm form) const {
    const QString target = file(QLatin1String(name));
    ExportOptions options;
    options.csvForm = form;
    const ExportResult result = exportListings(path(), target, options);
    EXPECT_TRUE(result.ok()) << result.error.toStdString();
    return target;
}
