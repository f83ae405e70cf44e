// The batch duplicate test against the one-by-one one, on both stores a run
// can have: the same answers, for the table and for the listings waiting.

#include "StoreBackends.h"

#include "store/ListingStore.h"
#include "store/ListingTable.h"
#include "store/RunStore.h"

#include <gtest/gtest.h>

namespace {

const QString M = QStringLiteral("13800000000");
const QString N = QStringLiteral("13900000000");
const QString L = QStringLiteral("020-1");

StoredListing stored(const QString &title, const QString &address, const QString &mobile,
                     const QString &phone) {
    return {QStringLiteral("2026-12-12 10:00:00"), title, mobile, phone, address, {}, {}, {}, {}, {}, {}};
}

template <typename Backend> class ListingTableBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(backend.problem().isEmpty()) << qPrintable(backend.problem());
        ASSERT_TRUE(other.problem().isEmpty()) << qPrintable(other.problem());
        store = makeRunStore(backend.address());
        store->initDB();
        otherStore = makeRunStore(other.address());
        otherStore->initDB();
    }

    Backend backend;
    Backend other;
    std::unique_ptr<RunStore> store;
    std::unique_ptr<RunStore> otherStore;
};

struct BackendNames {
    template <typename T> static std::string GetName(int) { return T::name; }
};
using Backends = ::testing::Types<SqliteBackend, PostgresBackend>;
TYPED_TEST_SUITE(ListingTableBatchTest, Backends, BackendNames);

TYPED_TEST(ListingTableBatchTest, ABatchFindsWhatEachListingsOwnTestFinds) {
    std::unique_ptr<ListingTable> table = this->store->openListingTable(250);
    table->write({stored("店A", "路1", M, L), stored("店B", "路2", N, ""), stored("店C", "路3", "", "020-9"),
                  stored("店D", "路4", "", "")});

    struct Case {
        DedupRule rule;
        QString title, address, mobile, phone;
        bool found;
    };
    const Case cases[] = {
        {DedupRule::WholeRecord, "店A", "路1", M, L, true},
        {DedupRule::WholeRecord, "店A", "路X", M, L, false},
        {DedupRule::WholeRecord, "店a", "路1", M, L, false},
        {DedupRule::WholeRecord, "店A", "路1", M, "", false},
        {DedupRule::WholeRecord, "店D", "路4", "", "", true}, // no number: the record is compared
        {DedupRule::PhoneOnly, "别的", "别处", M, L, true},
        {DedupRule::PhoneOnly, "别的", "别处", M, "020-2", false},
        {DedupRule::PhoneOnly, "别的", "别处", N, "", true},
        {DedupRule::PhoneOnly, "别的", "别处", M, "", true}, // the mobile alone matches a row with both
        {DedupRule::PhoneOnly, "别的", "别处", "", L, true}, // the landline alone as well
        {DedupRule::PhoneOnly, "别的", "别处", "", "020-9", true},
        {DedupRule::PhoneOnly, "别的", "别处", "", "020-7", false},
        {DedupRule::PhoneOnly, "别的", "别处", N, "020-9", false}, // both numbers, never together
        {DedupRule::PhoneOnly, "店A", "路1", "", "", false},       // nothing to compare
        {DedupRule::WholeRecord, "店'; DROP TABLE ditudata; --", "路1", M, L, false},
    };
    QVector<DedupProbe> probes;
    for (const Case &c : cases)
        probes.append({c.rule, c.title, c.address, c.mobile, c.phone});
    const QVector<bool> found = table->containing(probes);
    ASSERT_EQ(found.size(), probes.size());
    for (qsizetype i = 0; i < probes.size(); ++i) {
        const Case &c = cases[i];
        EXPECT_EQ(found[i], c.found) << "case " << i << ": " << qPrintable(c.title) << " "
                                     << qPrintable(c.mobile) << " " << qPrintable(c.phone);
        EXPECT_EQ(table->contains(c.rule, c.title, c.address, c.mobile, c.phone), c.found) << "case " << i;
    }
}

TYPED_TEST(ListingTableBatchTest, ABatchLongerThanOneStatementIsAnsweredWhole) {
    std::unique_ptr<ListingTable> table = this->store->openListingTable(250);
    const int count = ListingTable::probesPerStatement * 2 + 7;
    QVector<StoredListing> kept;
    QVector<DedupProbe> probes;
    for (int i = 0; i < count; ++i) {
        const QString mobile = QStringLiteral("138%1").arg(i, 8, 10, QLatin1Char('0'));
        if (i % 3 == 0)
            kept.append(stored(QStringLiteral("店%1").arg(i), "路", mobile, ""));
        probes.append({DedupRule::PhoneOnly, "别的", "别处", mobile, ""});
    }
    table->write(kept);
    const QVector<bool> found = table->containing(probes);
    ASSERT_EQ(found.size(), count);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(found[i], i % 3 == 0) << "probe " << i;
}

// The same listings offered one by one to one store and as one batch to
// another: the same listings are duplicates, within the batch too.
TYPED_TEST(ListingTableBatchTest, TakingInABatchDecidesAsTakingInOneByOne) {
    const QVector<StoredListing> before = {stored("店A", "路1", M, L), stored("店C", "路3", "", "020-9")};
    struct Offer {
        DedupRule rule;
        QString title, address, mobile, phone;
    };
    const Offer offers[] = {
        {DedupRule::WholeRecord, "店A", "路1", M, L},              // in the table
        {DedupRule::WholeRecord, "店E", "路5", "", ""},            // new
        {DedupRule::WholeRecord, "店E", "路5", "", ""},            // same as the one before it in the batch
        {DedupRule::PhoneOnly, "店F", "路6", N, "020-8"},          // new
        {DedupRule::PhoneOnly, "别的", "别处", N, ""},             // the mobile of the one above, waiting
        {DedupRule::PhoneOnly, "别的", "别处", "", "020-8"},       // its landline
        {DedupRule::PhoneOnly, "别的", "别处", N, "020-7"},        // both numbers: not the same
        {DedupRule::PhoneOnly, "别的", "别处", "", "020-9"},       // in the table
        {DedupRule::WholeRecord, "店F", "路6", N, "020-8"},        // the record of one waiting
        {DedupRule::PhoneOnly, "店G", "路7", "", ""},              // nothing to compare: new
        {DedupRule::PhoneOnly, "别的", "别处", "13700000000", ""}, // the one waiting before the batch
    };
    QVector<CandidateListing> batch;
    for (const Offer &o : offers)
        batch.append({o.rule, stored(o.title, o.address, o.mobile, o.phone)});

    QVector<bool> oneByOne;
    {
        ListingStore listings(*this->store);
        for (const StoredListing &l : before)
            listings.insert(l);
        listings.flush();
        // Something waits, unwritten, when the offers come.
        listings.insert(stored("店H", "路8", "13700000000", ""));
        for (const CandidateListing &o : batch) {
            const bool duplicate = listings.isDuplicate(o.rule, o.listing.title, o.listing.address,
                                                        o.listing.mobile, o.listing.phone);
            oneByOne.append(duplicate);
            if (!duplicate)
                listings.insert(o.listing);
        }
    }
    ListingStore listings(*this->otherStore);
    for (const StoredListing &l : before)
        listings.insert(l);
    listings.flush();
    listings.insert(stored("店H", "路8", "13700000000", ""));
    const QVector<bool> decided = listings.takeInNew(batch);
    EXPECT_EQ(decided, oneByOne);
    EXPECT_EQ(decided, (QVector<bool>{true, false, true, false, true, true, false, true, true, false, true}));
    EXPECT_EQ(listings.pendingCount(), 1 + 4) << "the waiting one and the four new";
}

} // namespace
