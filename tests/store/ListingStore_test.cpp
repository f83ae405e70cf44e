#include "store/DBconn.h"
#include "store/ListingStore.h"
#include "store/SQLiteWrapper.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ListingStoreTest : public ::testing::Test {
protected:
    void SetUp() override { DBconn(path).initDB(); }

    qint64 committedRows() {
        TSQLiteDatabase other(path);
        TSQLiteTable t = other.getTable(QStringLiteral("SELECT count(*) AS n FROM ditudata"));
        return t.fieldAsInteger(QStringLiteral("n"));
    }

    static StoredListing listing(const QString &title, const QString &address, const QString &mobile,
                                 const QString &phone) {
        return {QStringLiteral("2026-12-12 10:00:00"), title, mobile, phone, address, {}, {}, {}, {}, {}, {}};
    }

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("dwz.db"));
};

TEST_F(ListingStoreTest, DuplicateRulesCompareTheRightColumns) {
    ListingStore store(path);
    store.insert(listing("店A", "路1", "13800000000", "020-1"));
    store.insert(listing("店B", "路2", "13900000000", ""));
    store.insert(listing("店C", "路3", "", "020-9"));

    struct Case {
        DedupRule rule;
        const char *title, *address, *mobile, *phone;
        bool duplicate;
    };
    const Case cases[] = {
        {DedupRule::WholeRecord, "店A", "路1", "13800000000", "020-1", true},
        {DedupRule::WholeRecord, "店A", "路X", "13800000000", "020-1", false},
        {DedupRule::WholeRecord, "店a", "路1", "13800000000", "020-1", false},
        {DedupRule::PhoneOnly, "别的", "别处", "13800000000", "020-1", true},
        {DedupRule::PhoneOnly, "别的", "别处", "13800000000", "020-2", false},
        {DedupRule::PhoneOnly, "别的", "别处", "13900000000", "", true},
        {DedupRule::PhoneOnly, "别的", "别处", "13800000000", "", true}, // mobile column alone
        {DedupRule::PhoneOnly, "别的", "别处", "", "020-9", true},
        {DedupRule::PhoneOnly, "别的", "别处", "", "020-7", false},
        {DedupRule::PhoneOnly, "店A", "路1", "", "", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(store.isDuplicate(c.rule, c.title, c.address, c.mobile, c.phone), c.duplicate)
            << c.title << " " << c.mobile << " " << c.phone;
    }
}

TEST_F(ListingStoreTest, RowsReachOtherConnectionsWhenFlushedOrByTheTimer) {
    ListingStore store(path);
    store.insert(listing("店A", "路1", "", ""));
    EXPECT_EQ(committedRows(), 0) << "rows are batched";
    store.flush();
    EXPECT_EQ(committedRows(), 1);

    store.insert(listing("店B", "路1", "", ""));
    QElapsedTimer waited;
    waited.start();
    while (committedRows() < 2 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(committedRows(), 2) << "the commit timer must flush pending rows";
}

TEST_F(ListingStoreTest, AFullBatchIsCommittedAtOnceAndNothingIsLostOnClose) {
    {
        ListingStore store(path);
        for (int i = 0; i < ListingStore::commitBatchRows; ++i)
            store.insert(listing(QStringLiteral("店%1").arg(i), "", "", ""));
        EXPECT_EQ(committedRows(), ListingStore::commitBatchRows);
        store.insert(listing("最后", "", "", ""));
    }
    EXPECT_EQ(committedRows(), ListingStore::commitBatchRows + 1) << "the destructor commits";
}

TEST_F(ListingStoreTest, AWriteThatMeetsAnotherProgramsLockLosesNothing) {
    ListingStore store(path);
    TSQLiteDatabase other(path);
    other.execSQL(QStringLiteral("BEGIN IMMEDIATE"));
    store.insert(listing("店A", "路1", "13800000000", ""));
    store.insert(listing("店B", "路2", "", "020-1"));

    QElapsedTimer waited;
    waited.start();
    EXPECT_THROW(store.flush(), SQLiteException);
    EXPECT_LT(waited.elapsed(), 3 * ListingStore::busyWaitMs)
        << "a locked file must not hold the caller long";
    EXPECT_EQ(store.pendingCount(), 2) << "the listings keep waiting";
    EXPECT_TRUE(store.isDuplicate(DedupRule::PhoneOnly, "", "", "13800000000", ""))
        << "a waiting listing still counts for the duplicate test";

    // The commit timer's attempts report the lock instead of raising.
    QSignalSpy failed(&store, &ListingStore::writeFailed);
    store.insert(listing("店C", "路3", "", "020-3"));
    ASSERT_TRUE(failed.wait(10000));
    EXPECT_TRUE(failed.first().at(1).toBool()) << "reported as busy";
    EXPECT_EQ(store.pendingCount(), 3);

    other.execSQL(QStringLiteral("COMMIT"));
    store.flush();
    EXPECT_EQ(store.pendingCount(), 0);
    EXPECT_EQ(committedRows(), 3);
}

TEST_F(ListingStoreTest, AFailingInsertKeepsTheWholeBatchUntilItCanBeWritten) {
    // A trigger stands in for a full disk: every insert fails until it goes.
    TSQLiteDatabase(path).execSQL(QStringLiteral(
        "CREATE TRIGGER diskFull BEFORE INSERT ON ditudata BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
    {
        ListingStore store(path);
        store.insert(listing("店A", "路1", "", ""));
        store.insert(listing("店B", "路1", "", ""));
        try {
            store.flush();
            ADD_FAILURE() << "the write cannot succeed";
        } catch (const SQLiteException &e) {
            EXPECT_FALSE(e.isBusy());
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains("disk is full")) << e.what();
        }
        EXPECT_EQ(store.pendingCount(), 2);
        EXPECT_FALSE(store.tryFlush().isNull());

        TSQLiteDatabase(path).execSQL(QStringLiteral("DROP TRIGGER diskFull"));
        store.insert(listing("店C", "路1", "", ""));
        EXPECT_FALSE(store.isDuplicate(DedupRule::WholeRecord, "店D", "路1", "", ""));
    }
    EXPECT_EQ(committedRows(), 3) << "closing writes every waiting listing once";
}

} // namespace
