#pragma once

#include "store/ListingReader.h"

class PgConnection;

// ditudata of a PostgreSQL database, in one repeatable-read transaction.
class PgListingReader : public ListingReader {
public:
    explicit PgListingReader(const QString &address);
    ~PgListingReader() override;

    qint64 count() override;
    void forEach(const std::function<void(const StoredListing &)> &visit) override;
    QVector<StoredListing> latest(int limit) override;
    QStringList distinct(ListingText column) override;

private:
    std::unique_ptr<PgConnection> m_db;
};
