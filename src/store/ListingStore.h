#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

class TSQLiteDatabase;
class TSQLiteStatement;

// One accepted listing as kept in ditudata.
struct StoredListing {
    QString createTime; // yyyy-MM-dd HH:mm:ss
    QString title;
    QString mobile;
    QString phone;
    QString address;
    QString url;
    QString city;
    QString keyword;
    QString datasource;
    QString x;
    QString y;
};

enum class DedupRule { WholeRecord, PhoneOnly };

// Keeps every accepted listing in ditudata. Rows are written inside a transaction
// that is committed shortly after the first pending row (or once enough pile up),
// so a busy run costs no sync per row. The duplicate test runs on the same
// connection and therefore also sees rows not yet committed.
class ListingStore : public QObject {
    Q_OBJECT
public:
    explicit ListingStore(QString databasePath, QObject *parent = nullptr);
    ~ListingStore() override;

    bool isDuplicate(DedupRule rule, const QString &title, const QString &address, const QString &mobile,
                     const QString &phone);
    void insert(const StoredListing &listing);
    // Commits what is pending; readers on other connections then see it.
    void flush();
    // Commits and drops the connection, e.g. before another connection empties the table.
    void close();

    static constexpr int commitDelayMs = 300;
    static constexpr int commitBatchRows = 500;

private:
    void open();

    QString m_path;
    std::unique_ptr<TSQLiteDatabase> m_db;
    std::unique_ptr<TSQLiteStatement> m_insert;
    std::unique_ptr<TSQLiteStatement> m_sameRecord;
    std::unique_ptr<TSQLiteStatement> m_samePhones;
    std::unique_ptr<TSQLiteStatement> m_sameMobile;
    std::unique_ptr<TSQLiteStatement> m_sameLandline;
    int m_pending = 0;
    QTimer m_commitTimer;
};
