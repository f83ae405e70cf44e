#include "store/PgListingReader.h"

#include "store/PgConnection.h"

#include <algorithm>

namespace {
const QString listingColumns = QStringLiteral(
    "SELECT create_time,title,mobile,phone,address,url,city,keyword,datasource,x,y FROM ditudata");

StoredListing listingAt(const PgResult &rows, int row) {
    return {rows.text(row, 0), rows.text(row, 1), rows.text(row, 2), rows.text(row, 3),
            rows.text(row, 4), rows.text(row, 5), rows.text(row, 6), rows.text(row, 7),
            rows.text(row, 8), rows.text(row, 9), rows.text(row, 10)};
}

// Rows fetched at a time: an export of millions never holds them all.
constexpr int fetchRows = 2000;
} // namespace

PgListingReader::PgListingReader(const QString &address)
    : m_db(std::make_unique<PgConnection>(address)) {
    m_db->exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
}

PgListingReader::~PgListingReader() {
    try {
        m_db->exec(QStringLiteral("ROLLBACK"));
    } catch (const std::exception &) {
        // Only reads happened; closing the connection ends the transaction anyway.
    }
}

qint64 PgListingReader::count() {
    return m_db->exec(QStringLiteral("SELECT count(*) FROM ditudata")).integer(0, 0);
}

void PgListingReader::forEach(const std::function<void(const StoredListing &)> &visit) {
    m_db->exec(QStringLiteral("DECLARE listings NO SCROLL CURSOR FOR ") + listingColumns +
               QStringLiteral(" ORDER BY id"));
    for (;;) {
        const PgResult rows = m_db->exec(QStringLiteral("FETCH %1 FROM listings").arg(fetchRows));
        for (int row = 0; row < rows.rows(); ++row)
            visit(listingAt(rows, row));
        if (rows.rows() < fetchRows)
            break;
    }
    m_db->exec(QStringLiteral("CLOSE listings"));
}

QVector<StoredListing> PgListingReader::latest(int limit) {
    const PgResult rows = m_db->exec(listingColumns + QStringLiteral(" ORDER BY id DESC LIMIT ?"), {limit});
    QVector<StoredListing> listings;
    for (int row = 0; row < rows.rows(); ++row)
        listings.append(listingAt(rows, row));
    std::reverse(listings.begin(), listings.end());
    return listings;
}

QStringList PgListingReader::distinct(ListingText column) {
    const PgResult rows =
        m_db->exec(QStringLiteral("SELECT DISTINCT %1 FROM ditudata").arg(listingTextColumn(column)));
    QStringList values;
    for (int row = 0; row < rows.rows(); ++row)
        values.append(rows.text(row, 0));
    return values;
}
