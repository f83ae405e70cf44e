#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVector>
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

// Keeps every accepted listing in ditudata. Accepted listings wait in memory and
// are written together, in one transaction, shortly after the first (or once
// enough pile up), so a busy run costs no sync per row. A write that fails (the
// file locked by another program, a full disk) leaves them waiting: nothing
// accepted is dropped, the next write tries again, and the duplicate test looks
// at the waiting listings as well as at the table.
class ListingStore : public QObject {
    Q_OBJECT
public:
    explicit ListingStore(QString databasePath, QObject *parent = nullptr);
    ~ListingStore() override;

    bool isDuplicate(DedupRule rule, const QString &title, const QString &address, const QString &mobile,
                     const QString &phone);
    // Takes the listing in; it is written with the next batch.
    void insert(const StoredListing &listing);
    // Writes what is waiting; readers on other connections then see it. Raises
    // SQLiteException when the write fails; the listings keep waiting.
    void flush();
    // flush() that reports a failure instead of raising: the error text, or a
    // null text once nothing waits.
    QString tryFlush() noexcept;
    // Writes what is waiting and drops the connection, e.g. before another
    // connection empties the table. Raises like flush(); the connection is dropped either way.
    void close();

    // Accepted listings not yet in the file.
    int pendingCount() const { return int(m_batch.size()); }

    static constexpr int commitDelayMs = 300;
    static constexpr int commitBatchRows = 500;
    // A write that meets another connection's lock waits this long before it
    // gives up and tries again later, so that the window never freezes on it.
    static constexpr int busyWaitMs = 250;
    // Time between attempts after a failed write.
    static constexpr int retryDelayMs = 2000;

Q_SIGNALS:
    // A write started by the commit timer failed; busy when another connection
    // held the file. The listings keep waiting and the write is tried again.
    void writeFailed(const QString &message, bool busy);

private:
    void open();
    void writeBatch();
    bool isWaiting(DedupRule rule, const QString &title, const QString &address, const QString &mobile,
                   const QString &phone) const;
    void writeOnTimer();
    void dropConnection();

    QString m_path;
    std::unique_ptr<TSQLiteDatabase> m_db;
    std::unique_ptr<TSQLiteStatement> m_insert;
    std::unique_ptr<TSQLiteStatement> m_sameRecord;
    std::unique_ptr<TSQLiteStatement> m_samePhones;
    std::unique_ptr<TSQLiteStatement> m_sameMobile;
    std::unique_ptr<TSQLiteStatement> m_sameLandline;
    QVector<StoredListing> m_batch;
    QTimer m_commitTimer;
};
