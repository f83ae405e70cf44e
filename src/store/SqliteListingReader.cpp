#include "store/SqliteListingReader.h"

#include "store/SQLiteWrapper.h"

#include <algorithm>

namespace {
const QString listingColumns = QStringLiteral(
    "SELECT create_time,title,mobile,phone,address,url,city,keyword,datasource,x,y FROM ditudata");

StoredListing listingAt(const TSQLiteStatement &query) {
    return {query.columnText(0), query.columnText(1), query.columnText(2), query.columnText(3),
            query.columnText(4), query.columnText(5), query.columnText(6), query.columnText(7),
            query.columnText(8), query.columnText(9), query.columnText(10)};
}
} // namespace

SqliteListingReader::SqliteListingReader(const QString &databasePath)
    : m_db(std::make_unique<TSQLiteDatabase>(databasePath)) {
    // The read transaction starts with the first read and holds until the end.
    m_db->execSQL(QStringLiteral("BEGIN"));
    m_hasTable = m_db->tableExists(QStringLiteral("ditudata"));
}

SqliteListingReader::~SqliteListingReader() {
    try {
        m_db->execSQL(QStringLiteral("ROLLBACK"));
    } catch (const SQLiteException &) {
        // Only reads happened; closing the connection ends the transaction anyway.
    }
}

qint64 SqliteListingReader::count() {
    if (!m_hasTable)
        return 0;
    TSQLiteStatement query(m_db->handle(), QStringLiteral("SELECT count(*) FROM ditudata"));
    return query.step() ? query.columnInt64(0) : 0;
}

void SqliteListingReader::forEach(const std::function<void(const StoredListing &)> &visit) {
    if (!m_hasTable)
        return;
    TSQLiteStatement query(m_db->handle(), listingColumns + QStringLiteral(" ORDER BY id"));
    while (query.step())
        visit(listingAt(query));
}

QVector<StoredListing> SqliteListingReader::latest(int limit) {
    QVector<StoredListing> listings;
    if (!m_hasTable)
        return listings;
    // Newest first by the key, so that a large store reads no more than the rows shown.
    TSQLiteStatement query(m_db->handle(), listingColumns + QStringLiteral(" ORDER BY id DESC LIMIT ?"));
    query.bind({limit});
    while (query.step())
        listings.append(listingAt(query));
    std::reverse(listings.begin(), listings.end());
    return listings;
}

QStringList SqliteListingReader::distinct(ListingText column) {
    QStringList values;
    if (!m_hasTable)
        return values;
    TSQLiteStatement query(m_db->handle(),
                           QStringLiteral("SELECT DISTINCT %1 FROM ditudata").arg(listingTextColumn(column)));
    while (query.step())
        values.append(query.columnText(0));
    return values;
}
