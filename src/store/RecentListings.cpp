#include "store/RecentListings.h"

#include "store/SQLiteWrapper.h"

#include <algorithm>

QVector<StoredListing> readLatestListings(const QString &databasePath, int limit) {
    QVector<StoredListing> listings;
    TSQLiteDatabase db(databasePath);
    if (!db.tableExists(QStringLiteral("ditudata")))
        return listings;
    // Newest first by the key, so that a large store reads no more than the rows shown.
    TSQLiteStatement query(db.handle(),
                           QStringLiteral("SELECT create_time,title,mobile,phone,address,url,city,keyword,"
                                          "datasource,x,y FROM ditudata ORDER BY id DESC LIMIT ?"));
    query.bind({limit});
    while (query.step()) {
        StoredListing l;
        l.createTime = query.columnText(0);
        l.title = query.columnText(1);
        l.mobile = query.columnText(2);
        l.phone = query.columnText(3);
        l.address = query.columnText(4);
        l.url = query.columnText(5);
        l.city = query.columnText(6);
        l.keyword = query.columnText(7);
        l.datasource = query.columnText(8);
        l.x = query.columnText(9);
        l.y = query.columnText(10);
        listings.append(l);
    }
    std::reverse(listings.begin(), listings.end());
    return listings;
}
