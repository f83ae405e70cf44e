#pragma once

#include "store/ListingReader.h"

class TSQLiteDatabase;

// ditudata of dwz.db; the database is in WAL mode, so the snapshot does not hold up a run.
class SqliteListingReader : public ListingReader {
public:
    explicit SqliteListingReader(const QString &databasePath);
    ~SqliteListingReader() override;

    qint64 count() override;
    void forEach(const std::function<void(const StoredListing &)> &visit) override;
    QVector<StoredListing> latest(int limit) override;
    QStringList distinct(ListingText column) override;

private:
    std::unique_ptr<TSQLiteDatabase> m_db;
    bool m_hasTable = false;
};
