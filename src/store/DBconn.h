#pragma once

#include "store/RunStore.h"

#include <QString>
#include <QStringList>
#include <optional>

// dwz.db beside the executable, or the file named by QUORVANT_DB (tests, several
// instances side by side).
QString defaultDatabasePath();

// The result database and the run's work list in dwz.db, the embedded store.
// Holds no connection: every operation opens the file, works and closes it,
// also when it throws. Raises SQLiteException.
class DBconn : public RunStore {
public:
    explicit DBconn(QString databasePath = defaultDatabasePath());

    const QString &databasePath() const { return m_path; }
    QString address() const override { return m_path; }
    QString shownAddress() const override;
    bool isShared() const override { return false; }

    // Makes sure the file, its three tables and their indexes exist. Raises, before
    // writing anything, when the file is damaged or not a database, and afterwards
    // when a table lacks a column the program uses; the file is left as it is.
    void initDB() override;
    // Raises SQLiteException unless a run can write the file: it is read-only,
    // its folder does not take the journal files, or the disk is full. Writes
    // nothing that stays.
    void checkWritable() override;
    // Whether a failure's SQLite code says the file cannot be written, rather
    // than that it is damaged.
    static bool isNotWritable(int sqliteCode);
    // Empties ditudata, deepSearch and keywordMeta.
    void clearData() override;

    void clearKeyword() override;
    // Appends the entries as pending searches and the words as exclude rows, in one transaction.
    void addKeyword(int dituType, const QStringList &hybridList, const QStringList &excludeList) override;
    int startWorkList(int dituType, const QStringList &hybridList, const QStringList &excludeList,
                      const RunParameters &parameters) override;
    // Takes the pending search with the lowest id: {entry, ditu_type} when taken,
    // {"0"} when none is pending, nothing when marking it taken changed no row.
    // A taken search stays in the list, in progress, until finishTakenKeyword.
    std::optional<QStringList> peakOneKeyword() override;
    // The search in progress is done: it leaves the work list for good.
    void finishTakenKeyword() override;
    // The search in progress is set aside undone (its page never answered): the
    // run goes on with the others, and it becomes pending again at the stop.
    void setAsideTakenKeyword() override;
    // A search in progress or set aside when a run ended (stopped, refused,
    // crashed) becomes pending again, ahead of the others, to be done again
    // from its start.
    void returnTakenKeywords() override;
    // Searches pending, in progress or set aside.
    int leftoverSearches() override;

    // ditudata's listings.
    qint64 storedListingCount() override;
    std::unique_ptr<ListingTable> openListingTable(int busyWaitMs) override;

    void saveRunParameters(const RunParameters &parameters) override;
    std::optional<RunParameters> loadRunParameters() override;

    void recordKeyUse(int dituType, const QString &key, const KeyDayUse &added) override;
    KeyDayUse keyUseToday(int dituType, const QString &key) override;

private:
    QString m_path;
};
