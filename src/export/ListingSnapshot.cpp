#include "export/ListingSnapshot.h"

#include "store/ListingStore.h"
#include "store/SQLiteWrapper.h"

ListingSnapshot::ListingSnapshot(const QString &databasePath)
    : m_db(std::make_unique<TSQLiteDatabase>(databasePath)) {
    // The read transaction starts with the first read and holds until the end.
    m_db->execSQL(QStringLiteral("BEGIN"));
    m_hasTable = m_db->tableExists(QStringLiteral("ditudata"));
}

ListingSnapshot::~ListingSnapshot() {
    try {
        m_db->execSQL(QStringLiteral("ROLLBACK"));
    } catch (const SQLiteException &) {
        // Only reads happened; closing the connection ends the transaction anyway.
    }
}

qint64 ListingSnapshot::count() {
    if (!m_hasTable)
        return 0;
    TSQLiteStatement query(m_db->handle(), QStringLiteral("SELECT count(*) FROM ditudata"));
    return query.step() ? query.columnInt64(0) : 0;
}

void ListingSnapshot::forEach(const std::function<void(const StoredListing &)> &visit) {
    if (!m_hasTable)
        return;
    TSQLiteStatement query(m_db->handle(),
                           QStringLiteral("SELECT create_time,title,mobile,phone,address,url,city,keyword,"
                                          "datasource,x,y FROM ditudata ORDER BY id"));
    StoredListing listing;
    while (query.step()) {
        listing.createTime = query.columnText(0);
        listing.title = query.columnText(1);
        listing.mobile = query.columnText(2);
        listing.phone = query.columnText(3);
        listing.address = query.columnText(4);
        listing.url = query.columnText(5);
        listing.city = query.columnText(6);
        listing.keyword = query.columnText(7);
        listing.datasource = query.columnText(8);
        listing.x = query.columnText(9);
        listing.y = query.columnText(10);
        visit(listing);
    }
}
