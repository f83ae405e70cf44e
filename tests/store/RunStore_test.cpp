// The same behaviour from both stores a run can have: dwz.db and PostgreSQL.

#include "StoreBackends.h"

#include "export/ListingExport.h"
#include "store/ListingReader.h"
#include "store/ListingStore.h"
#include "store/RecentListings.h"
#include "store/RunStore.h"
#include "store/StoreException.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The entry of the search taken next; empty when none is taken.
QString takeNext(RunStore &store) {
    const std::optional<QStringList> entry = takeNextKeyword(store);
    return entry ? entry->value(0) : QString();
}

StoredListing listing(const QString &title, const QString &address, const QString &mobile,
                      const QString &phone, const QString &city = QStringLiteral("广州市")) {
    return {QStringLiteral("2026-12-12 10:00:00"),
            title,
            mobile,
            phone,
            address,
            QStringLiteral("https://example.cn/") + title,
            city,
            QStringLiteral("餐饮 "),
            QStringLiteral("数据源A"),
            QStringLiteral("113.26"),
            QStringLiteral("23.13")};
}

template <typename Backend> class RunStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(backend.problem().isEmpty()) << qPrintable(backend.problem());
        store = makeRunStore(backend.address());
        store->initDB();
    }

    Backend backend;
    std::unique_ptr<RunStore> store;
};

struct BackendNames {
    template <typename T> static std::string GetName(int) { return T::name; }
};
using Backends = ::testing::Types<SqliteBackend, PostgresBackend>;
TYPED_TEST_SUITE(RunStoreTest, Backends, BackendNames);

TYPED_TEST(RunStoreTest, SearchesAreTakenInOrderAndLeaveTheListOnlyWhenFinished) {
    RunStore &s = *this->store;
    s.addKeyword(3,
                 {QStringLiteral("广州市@@@@@@餐饮"), QStringLiteral("广州市@@@天河区@@@餐饮"),
                  QStringLiteral("深圳市@@@@@@餐饮")},
                 {QStringLiteral("招聘")});
    EXPECT_EQ(s.leftoverSearches(), 3) << "exclude words are not searches";

    EXPECT_EQ(takeNextKeyword(s), (QStringList{QStringLiteral("广州市@@@@@@餐饮"), QStringLiteral("3")}));
    EXPECT_EQ(s.leftoverSearches(), 3) << "a taken search is still to be done";
    s.finishTakenKeyword();
    EXPECT_EQ(s.leftoverSearches(), 2);

    EXPECT_EQ(takeNext(s), QStringLiteral("广州市@@@天河区@@@餐饮"));
    // A stop gives the search back, ahead of the others.
    s.returnTakenKeywords();
    EXPECT_EQ(s.leftoverSearches(), 2);
    EXPECT_EQ(takeNext(s), QStringLiteral("广州市@@@天河区@@@餐饮"));
    s.finishTakenKeyword();
    EXPECT_EQ(takeNext(s), QStringLiteral("深圳市@@@@@@餐饮"));
    s.finishTakenKeyword();

    EXPECT_EQ(takeNextKeyword(s), std::nullopt);
    EXPECT_EQ(s.leftoverSearches(), 0);
    EXPECT_EQ(this->backend.rows(QStringLiteral("SELECT keyword FROM keywordMeta WHERE type=2")),
              QStringList{QStringLiteral("招聘")});
}

TYPED_TEST(RunStoreTest, ANewWorkListReplacesTheOldOne) {
    RunStore &s = *this->store;
    s.addKeyword(1, {QStringLiteral("旧城@@@@@@旧词")}, {});
    ASSERT_TRUE(takeNextKeyword(s));
    s.clearKeyword();
    s.addKeyword(2, {QStringLiteral("新城@@@@@@新词")}, {});
    s.returnTakenKeywords();
    EXPECT_EQ(takeNextKeyword(s), (QStringList{QStringLiteral("新城@@@@@@新词"), QStringLiteral("2")}));
    EXPECT_EQ(s.leftoverSearches(), 1);
}

// A province's work list, longer than one statement's worth of rows, keeps its order.
TYPED_TEST(RunStoreTest, ALongWorkListIsStoredWholeAndInOrder) {
    RunStore &s = *this->store;
    QStringList entries;
    for (int i = 0; i < 1203; ++i)
        entries.append(QStringLiteral("城%1@@@@@@餐饮").arg(i));
    s.addKeyword(3, entries, {QStringLiteral("招聘"), QStringLiteral("转让")});
    EXPECT_EQ(s.leftoverSearches(), entries.size());
    EXPECT_EQ(this->backend.rows(QStringLiteral("SELECT keyword FROM keywordMeta WHERE type=1 ORDER BY id")),
              entries);
    EXPECT_EQ(this->backend.rows(QStringLiteral("SELECT keyword FROM keywordMeta WHERE type=2 ORDER BY id")),
              (QStringList{QStringLiteral("招聘"), QStringLiteral("转让")}));
}

TYPED_TEST(RunStoreTest, RunParametersAreReplacedAndReadBack) {
    RunStore &s = *this->store;
    EXPECT_EQ(s.loadRunParameters(), std::nullopt);
    RunParameters first{
        3, {QStringLiteral("广州市")},           {QStringLiteral("餐饮")}, {}, false, false, true, false,
        2, QStringLiteral("2026-12-12 10:00:00")};
    RunParameters second{5,
                         {QStringLiteral("北京市"), QStringLiteral("上海市")},
                         {QStringLiteral("酒店"), QStringLiteral("宾馆")},
                         {QStringLiteral("招聘")},
                         true,
                         true,
                         false,
                         true,
                         40,
                         QStringLiteral("2026-12-13 08:30:00")};
    s.saveRunParameters(first);
    s.saveRunParameters(second);
    EXPECT_EQ(s.loadRunParameters(), second);
    EXPECT_EQ(this->backend.rows(QStringLiteral("SELECT count(*) FROM runParameters")), QStringList{"1"});
}

TYPED_TEST(RunStoreTest, KeyUseAddsUpPerKeyAndSourceAndKeepsOnlyTheHash) {
    RunStore &s = *this->store;
    const QString key = QStringLiteral("ABCDE-FGHIJ-KLMNO-PQRST");
    const QString other = QStringLiteral("ZYXWV-UTSRQ-PONML-KJIHG");
    s.recordKeyUse(5, key, {3, 1, false, KeyAllowance{200, 40, 5}});
    s.recordKeyUse(5, key, {2, 0, true, std::nullopt});
    s.recordKeyUse(5, key, {1, 0, false, KeyAllowance{200, 43, 5}});
    s.recordKeyUse(7, key, {9, 0, false, std::nullopt});
    s.recordKeyUse(5, other, {4, 2, false, std::nullopt});

    const KeyDayUse use = s.keyUseToday(5, key);
    EXPECT_EQ(use.requests, 6);
    EXPECT_EQ(use.refusals, 1);
    EXPECT_TRUE(use.refusedForDay) << "a key refused for the day stays refused";
    // The service's last statement of the day stands; a count without one keeps it.
    ASSERT_TRUE(use.stated.has_value());
    EXPECT_EQ(use.stated->usedToday, 43);
    EXPECT_EQ(use.stated->left(), 157);
    EXPECT_FALSE(s.keyUseToday(7, key).stated.has_value());
    EXPECT_EQ(s.keyUseToday(7, key).requests, 9);
    EXPECT_FALSE(s.keyUseToday(7, key).refusedForDay);
    EXPECT_EQ(s.keyUseToday(5, other).refusals, 2);
    EXPECT_EQ(s.keyUseToday(6, key).requests, 0);

    const QString stored =
        this->backend.rows(QStringLiteral("SELECT key_hash, day FROM keyUsage ORDER BY key_hash")).join('\n');
    EXPECT_FALSE(stored.contains(QStringLiteral("ABCDE"))) << qPrintable(stored);
    EXPECT_TRUE(stored.contains(KeyUsageBook::keyHash(key))) << qPrintable(stored);
}

TYPED_TEST(RunStoreTest, ListingsAreWrittenCountedReadAndExportedAsTheyWereTaken) {
    RunStore &s = *this->store;
    {
        ListingStore listings(s);
        listings.insert(
            listing(QStringLiteral("店A"), QStringLiteral("路1"), QStringLiteral("13800000000"), {}));
        listings.insert(
            listing(QStringLiteral("店'B\""), QStringLiteral("路2"), {}, QStringLiteral("020-1")));
        listings.insert(
            listing(QStringLiteral("店C?"), QStringLiteral("路3"), {}, {}, QStringLiteral("深圳市")));
        listings.flush();
    }
    EXPECT_EQ(s.storedListingCount(), 3);
    // The same query on both stores: the same table and columns.
    EXPECT_EQ(
        this->backend.rows(QStringLiteral("SELECT title, mobile, phone, address, city, keyword, datasource, "
                                          "x, y, qq FROM ditudata ORDER BY id")),
        (QStringList{QStringLiteral("店A|13800000000||路1|广州市|餐饮 |数据源A|113.26|23.13|"),
                     QStringLiteral("店'B\"||020-1|路2|广州市|餐饮 |数据源A|113.26|23.13|"),
                     QStringLiteral("店C?|||路3|深圳市|餐饮 |数据源A|113.26|23.13|")}));

    QStringList read;
    openListingReader(s.address())->forEach([&read](const StoredListing &l) {
        read.append(l.title + l.url);
    });
    EXPECT_EQ(read, (QStringList{QStringLiteral("店Ahttps://example.cn/店A"),
                                 QStringLiteral("店'B\"https://example.cn/店'B\""),
                                 QStringLiteral("店C?https://example.cn/店C?")}));
    const QVector<StoredListing> latest = readLatestListings(s.address(), 2);
    ASSERT_EQ(latest.size(), 2);
    EXPECT_EQ(latest[0].title, QStringLiteral("店'B\""));
    EXPECT_EQ(latest[1].title, QStringLiteral("店C?"));

    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("listings.csv"));
    const ExportResult exported = exportListings(s.address(), file, ExportOptions{{}, CsvForm::Import});
    ASSERT_TRUE(exported.ok()) << qPrintable(exported.error);
    EXPECT_EQ(exported.written, 3);
    QFile csv(file);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(csv.readAll());
    EXPECT_LT(text.indexOf(QStringLiteral("店A")), text.indexOf(QStringLiteral("路3"))) << qPrintable(text);
}

// What an export's name is made of: each stored city and keyword once, the
// keyword as stored; the name then counts them as the export writes them. The
// same read counts the listings.
TYPED_TEST(RunStoreTest, TheExportsCitiesAndKeywordsAreReadOnceEach) {
    RunStore &s = *this->store;
    EXPECT_EQ(readExportContent(s.address()).stored, 0);
    EXPECT_EQ(defaultExportFileName(readExportContent(s.address()), ExportFormat::Csv,
                                    QDateTime(QDate(2026, 12, 12), QTime(15, 30))),
              QStringLiteral("20261212-1530.csv"));
    {
        ListingStore listings(s);
        int n = 0;
        for (const char *city : {"珠海市", "中山市", "江门市", "珠海市"}) {
            StoredListing l = listing(QStringLiteral("店%1").arg(++n), QStringLiteral("路"), {}, {},
                                      QString::fromUtf8(city));
            if (n % 2 == 0)
                l.keyword = QStringLiteral("酒店 ");
            listings.insert(l);
        }
        listings.flush();
    }
    ExportContent content = readExportContent(s.address());
    std::sort(content.cities.begin(), content.cities.end());
    std::sort(content.keywords.begin(), content.keywords.end());
    EXPECT_EQ(content.cities,
              (QStringList{QStringLiteral("中山市"), QStringLiteral("江门市"), QStringLiteral("珠海市")}));
    EXPECT_EQ(content.keywords, (QStringList{QStringLiteral("酒店 "), QStringLiteral("餐饮 ")}));
    EXPECT_EQ(content.stored, 4);
    EXPECT_EQ(
        defaultExportFileName(content, ExportFormat::Csv, QDateTime(QDate(2026, 12, 12), QTime(15, 30))),
        QStringLiteral("3个城市_2个关键词_20261212-1530.csv"));
}

TYPED_TEST(RunStoreTest, DuplicateRulesCompareTheStoredColumns) {
    RunStore &s = *this->store;
    ListingStore listings(s);
    listings.insert(listing(QStringLiteral("店A"), QStringLiteral("路1"), QStringLiteral("13800000000"),
                            QStringLiteral("020-1")));
    listings.insert(listing(QStringLiteral("店B"), QStringLiteral("路2"), QStringLiteral("13900000000"), {}));
    listings.insert(listing(QStringLiteral("店C"), QStringLiteral("路3"), {}, QStringLiteral("020-9")));
    // Written first: the test is of the table, not of the listings still waiting.
    listings.flush();

    struct Case {
        DedupRule rule;
        const char *title, *address, *mobile, *phone;
        bool duplicate;
    };
    const Case cases[] = {
        {DedupRule::WholeRecord, "店A", "路1", "13800000000", "020-1", true},
        {DedupRule::WholeRecord, "店A", "路9", "13800000000", "020-1", false},
        {DedupRule::WholeRecord, "店B", "路2", "13900000000", "", true},
        {DedupRule::PhoneOnly, "别家", "别处", "13800000000", "020-1", true},
        {DedupRule::PhoneOnly, "别家", "别处", "13800000000", "020-2", false},
        {DedupRule::PhoneOnly, "别家", "别处", "13900000000", "", true},
        {DedupRule::PhoneOnly, "别家", "别处", "", "020-9", true},
        {DedupRule::PhoneOnly, "别家", "别处", "", "020-8", false},
        {DedupRule::PhoneOnly, "店C", "路3", "", "", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(listings.isDuplicate(c.rule, QString::fromUtf8(c.title), QString::fromUtf8(c.address),
                                       QString::fromUtf8(c.mobile), QString::fromUtf8(c.phone)),
                  c.duplicate)
            << c.title << ' ' << c.address << ' ' << c.mobile << ' ' << c.phone;
}

TYPED_TEST(RunStoreTest, ARefusedWriteKeepsEveryListingUntilItCanBeWritten) {
    RunStore &s = *this->store;
    ListingStore listings(s);
    listings.insert(listing(QStringLiteral("店A"), QStringLiteral("路1"), QStringLiteral("13800000000"), {}));
    listings.flush();
    this->backend.refuseWrites();
    listings.insert(listing(QStringLiteral("店B"), QStringLiteral("路2"), {}, QStringLiteral("020-1")));
    listings.insert(listing(QStringLiteral("店C"), QStringLiteral("路3"), {}, QStringLiteral("020-2")));
    EXPECT_THROW(listings.flush(), StoreException);
    EXPECT_EQ(listings.pendingCount(), 2);
    EXPECT_EQ(s.storedListingCount(), 1) << "nothing of the refused batch stays";
    this->backend.allowWrites();
    listings.flush();
    EXPECT_EQ(listings.pendingCount(), 0);
    EXPECT_EQ(s.storedListingCount(), 3);
}

TYPED_TEST(RunStoreTest, ASearchIsDoneOnlyTogetherWithItsListings) {
    RunStore &s = *this->store;
    s.addKeyword(3, {QStringLiteral("广州市@@@@@@餐饮"), QStringLiteral("深圳市@@@@@@餐饮")}, {});
    ASSERT_TRUE(takeNextKeyword(s));
    ListingStore listings(s);
    listings.insert(listing(QStringLiteral("店A"), QStringLiteral("路1"), QStringLiteral("13800000000"), {}));
    this->backend.refuseWrites();
    EXPECT_THROW(listings.flushFinishingSearch(), StoreException);
    EXPECT_EQ(listings.pendingCount(), 1);
    EXPECT_EQ(this->backend.rows(QStringLiteral("SELECT keyword, status FROM keywordMeta ORDER BY id")),
              (QStringList{QStringLiteral("广州市@@@@@@餐饮|2"), QStringLiteral("深圳市@@@@@@餐饮|1")}))
        << "the search stays in progress while its listings are not written";

    this->backend.allowWrites();
    listings.flushFinishingSearch();
    EXPECT_EQ(listings.pendingCount(), 0);
    EXPECT_EQ(s.storedListingCount(), 1);
    EXPECT_EQ(s.leftoverSearches(), 1);
    EXPECT_EQ(takeNext(s), QStringLiteral("深圳市@@@@@@餐饮"));
}

// A search split into parts gives way to them in the step that finishes it:
// refused, neither the parts nor the end of the search are kept; written, the
// parts are pending after what was pending before, in their order.
TYPED_TEST(RunStoreTest, ASplitSearchsPartsJoinTheWorkListWithItsEnd) {
    RunStore &s = *this->store;
    s.addKeyword(5, {QStringLiteral("北京市@@@朝阳区@@@餐饮"), QStringLiteral("北京市@@@海淀区@@@餐饮")}, {});
    ASSERT_TRUE(takeNextKeyword(s));
    ListingStore listings(s);
    listings.insert(listing(QStringLiteral("店A"), QStringLiteral("路1"), QStringLiteral("13800000000"), {}));
    const FollowUpSearches parts{5,
                                 {QStringLiteral("北京市@@@朝阳区@@@餐饮@@@39.9,116.4,39.95,116.45,1"),
                                  QStringLiteral("北京市@@@朝阳区@@@餐饮@@@39.95,116.4,40.0,116.45,1")}};
    this->backend.refuseWrites();
    EXPECT_THROW(listings.flushFinishingSearch(parts), StoreException);
    EXPECT_EQ(s.leftoverSearches(), 2) << "no part without the end of its search";
    this->backend.allowWrites();
    listings.flushFinishingSearch(parts);
    EXPECT_EQ(s.leftoverSearches(), 3);
    EXPECT_EQ(
        this->backend.rows(QStringLiteral("SELECT ditu_type, keyword FROM keywordMeta WHERE status=1 "
                                          "ORDER BY id")),
        (QStringList{QStringLiteral("5|北京市@@@海淀区@@@餐饮"), QStringLiteral("5|") + parts.entries[0],
                     QStringLiteral("5|") + parts.entries[1]}));
}

TYPED_TEST(RunStoreTest, OpeningAgainKeepsWhatIsStoredAndClearingEmptiesListingsAndWorkList) {
    RunStore &s = *this->store;
    s.addKeyword(3, {QStringLiteral("广州市@@@@@@餐饮")}, {QStringLiteral("招聘")});
    {
        ListingStore listings(s);
        listings.insert(
            listing(QStringLiteral("店A"), QStringLiteral("路1"), QStringLiteral("13800000000"), {}));
    }
    s.checkWritable();
    const std::unique_ptr<RunStore> again = makeRunStore(this->backend.address());
    again->initDB();
    EXPECT_EQ(again->storedListingCount(), 1) << "the listing waiting at close is written";
    EXPECT_EQ(again->leftoverSearches(), 1);
    EXPECT_EQ(this->backend.rows(QStringLiteral("SELECT count(*) FROM keywordMeta")), QStringList{"2"})
        << "the write check leaves nothing behind";

    again->clearData();
    EXPECT_EQ(s.storedListingCount(), 0);
    EXPECT_EQ(s.leftoverSearches(), 0);
    EXPECT_EQ(this->backend.rows(QStringLiteral("SELECT count(*) FROM keywordMeta")), QStringList{"0"});
}

} // namespace
