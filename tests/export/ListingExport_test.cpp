#include "ListingDatabase.h"
#include "ZipArchive.h"
#include "export/ListingExport.h"
#include "store/SQLiteWrapper.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList folderEntries(const QString &folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Listings of each format, counted the way a reader of that format would.
qsizetype csvRecords(const QString &path) {
    return readFile(path).count("\r\n") - 1;
}
qsizetype vcardContacts(const QString &path) {
    return readFile(path).count("BEGIN:VCARD");
}
qsizetype sheetRows(const QString &path) {
    return readZipEntries(path).value(QStringLiteral("xl/worksheets/sheet1.xml")).count("<row ") - 1;
}

class ExportTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(db.dir().isValid()); }
    ListingDatabase db;
};

} // namespace

TEST_F(ExportTest, EveryFormatHoldsEveryListingInCollectionOrder) {
    for (int n = 1; n <= 25; ++n)
        db.add(ListingDatabase::numbered(n));
    const struct {
        const char *name;
        qsizetype (*count)(const QString &);
    } formats[] = {{"all.csv", csvRecords}, {"all.xlsx", sheetRows}, {"all.vcf", vcardContacts}};

    for (const auto &format : formats) {
        const QString path = db.file(QString::fromLatin1(format.name));
        const ExportResult result = exportListings(db.path(), path);
        ASSERT_TRUE(result.ok()) << format.name << ": " << result.error.toStdString();
        EXPECT_EQ(result.written, 25) << format.name;
        EXPECT_EQ(format.count(path), 25) << format.name;
        // The last listing is last and the first is first.
        const QString text =
            QString::fromUtf8(format.name == std::string("all.xlsx")
                                  ? readZipEntries(path).value(QStringLiteral("xl/worksheets/sheet1.xml"))
                                  : readFile(path));
        EXPECT_LT(text.indexOf(QStringLiteral("餐厅1")), text.indexOf(QStringLiteral("餐厅25")))
            << format.name;
    }
}

TEST_F(ExportTest, CsvStartsWithByteOrderMarkAndHeaderAndNumbersRowsFromOne) {
    StoredListing listing = ListingDatabase::numbered(7);
    listing.title = QStringLiteral("老王\"川菜\",馆");
    listing.address = QStringLiteral("天河路\n1号");
    db.add(ListingDatabase::numbered(3));
    db.add(listing);
    const QString path = db.file(QStringLiteral("out.csv"));
    ASSERT_TRUE(exportListings(db.path(), path).ok());

    const QByteArray bytes = readFile(path);
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4); // header, two rows, nothing after the last CR LF
    EXPECT_EQ(lines[0], QStringLiteral("编号,标题名称,手机,座机,地址,城市,关键字,数据源,坐标,网址"));
    EXPECT_EQ(lines[1],
              QStringLiteral("1,餐厅3,\t13800000003,\t020-80000003,广州市天河路3号,广州市,餐饮,数据源G,"
                             "\"113.26,23.13\",https://map.example/poi/3"));
    EXPECT_EQ(lines[2],
              QStringLiteral("2,\"老王\"\"川菜\"\",馆\",\t13800000007,\t020-80000007,\"天河路\n1号\",广州市,"
                             "餐饮,数据源G,\"113.26,23.13\",https://map.example/poi/7"));
    EXPECT_EQ(lines[3], QString());
}

// The import form: no byte-order mark, every value as stored; only a text that
// would start a formula gets the apostrophe, phone digits never.
TEST_F(ExportTest, CsvForImportHoldsTheValuesAsStored) {
    StoredListing listing = ListingDatabase::numbered(3);
    listing.title = QStringLiteral("=HYPERLINK(\"http://x\",\"点我\")");
    listing.mobile = QStringLiteral("+86 138 0013 8000");
    listing.phone = QStringLiteral("075588881234");
    db.add(listing);
    const QString path = db.file(QStringLiteral("out.csv"));
    ExportOptions options;
    options.csvForm = CsvForm::Import;
    ASSERT_TRUE(exportListings(db.path(), path, options).ok());
    EXPECT_EQ(
        QString::fromUtf8(readFile(path)),
        QStringLiteral("编号,标题名称,手机,座机,地址,城市,关键字,数据源,坐标,网址\r\n"
                       "1,\"'=HYPERLINK(\"\"http://x\"\",\"\"点我\"\")\",+86 138 0013 8000,075588881234,"
                       "广州市天河路3号,广州市,餐饮,数据源G,\"113.26,23.13\",https://map.example/poi/3\r\n"));
}

TEST(ExportDialogFilter, NamesTheCsvForm) {
    EXPECT_EQ(exportDialogFilter(ExportFormat::Csv), QStringLiteral("CSV（Excel/WPS 打开） (*.csv)"));
    EXPECT_EQ(exportDialogFilter(ExportFormat::Csv, CsvForm::Import),
              QStringLiteral("CSV（导入其他系统） (*.csv)"));
    EXPECT_EQ(exportDialogFilter(ExportFormat::VCard, CsvForm::Import),
              QStringLiteral("vCard 通讯录 (*.vcf)"));
}

TEST_F(ExportTest, CoordinatesNeedBothValues) {
    StoredListing onlyX = ListingDatabase::numbered(1);
    onlyX.y.clear();
    db.add(onlyX);
    const QString path = db.file(QStringLiteral("out.csv"));
    ASSERT_TRUE(exportListings(db.path(), path).ok());
    EXPECT_TRUE(readFile(path).contains(",数据源G,,https://map.example/poi/1\r\n"));
}

TEST_F(ExportTest, VCardHoldsOneContactPerListing) {
    StoredListing listing = ListingDatabase::numbered(1);
    listing.mobile = QStringLiteral("13800000001 13900000002");
    db.add(listing);
    const QString path = db.file(QStringLiteral("out.vcf"));
    ASSERT_TRUE(exportListings(db.path(), path).ok());
    EXPECT_EQ(
        QString::fromUtf8(readFile(path)),
        QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:餐厅1;;;;\r\nFN:餐厅1\r\nORG:餐厅1\r\n"
                       "URL;WORK:https://map.example/poi/1\r\nREV:2026-12-12T15:30:00Z\r\n"
                       "NOTE:关键字：餐饮\\n数据源：数据源G\\n\r\nGEO:23.13;113.26\r\nSORT-STRING:餐厅1\r\n"
                       "ADR;TYPE=WORK:;;广州市天河路1号;广州市;;;\r\nTEL;TYPE=CELL:13800000001\r\n"
                       "TEL;TYPE=CELL:13900000002\r\nTEL;TYPE=VOICE:020-80000001\r\nEND:VCARD\r\n"));
}

TEST_F(ExportTest, NothingCollectedIsRefusedWithoutWritingAFile) {
    const QString path = db.file(QStringLiteral("empty.csv"));
    const ExportResult result = exportListings(db.path(), path);
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.error.contains(QStringLiteral("没有"))) << result.error.toStdString();
    EXPECT_EQ(folderEntries(db.dir().path()), QStringList{QStringLiteral("dwz.db")});
}

TEST_F(ExportTest, MissingDatabaseIsNothingCollectedAndIsNotCreated) {
    const QString missing = db.file(QStringLiteral("other.db"));
    const ExportResult result = exportListings(missing, db.file(QStringLiteral("out.csv")));
    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(QFile::exists(db.file(QStringLiteral("out.csv"))));
}

TEST_F(ExportTest, UnknownExtensionIsRefused) {
    db.add(ListingDatabase::numbered(1));
    for (const char *name : {"out.txt", "out", "out.xls", "out.csv.bak"}) {
        const ExportResult result = exportListings(db.path(), db.file(QString::fromLatin1(name)));
        EXPECT_FALSE(result.ok()) << name;
        EXPECT_TRUE(result.error.contains(QStringLiteral(".csv"))) << result.error.toStdString();
    }
    EXPECT_EQ(folderEntries(db.dir().path()), QStringList{QStringLiteral("dwz.db")});
}

TEST_F(ExportTest, ExtensionIsMatchedWithoutRegardToCase) {
    db.add(ListingDatabase::numbered(1));
    const QString path = db.file(QStringLiteral("OUT.VCF"));
    ASSERT_TRUE(exportListings(db.path(), path).ok());
    EXPECT_EQ(vcardContacts(path), 1);
}

TEST_F(ExportTest, ReplacesAnExistingFileAndLeavesNoStagingFile) {
    db.add(ListingDatabase::numbered(1));
    const QString path = db.file(QStringLiteral("out.csv"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100000, 'x'));
    old.close();

    ASSERT_TRUE(exportListings(db.path(), path).ok());
    EXPECT_EQ(csvRecords(path), 1);
    EXPECT_FALSE(readFile(path).contains("xxx"));
    EXPECT_EQ(folderEntries(db.dir().path()),
              (QStringList{QStringLiteral("dwz.db"), QStringLiteral("out.csv")}));
}

TEST_F(ExportTest, AReplacedExportKeepsItsPermissionsAndALinkStaysALink) {
    db.add(ListingDatabase::numbered(1));
    const QString privateFile = db.file(QStringLiteral("private.csv"));
    QFile old(privateFile);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    ASSERT_TRUE(QFile::setPermissions(privateFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const QFileDevice::Permissions before = QFile::permissions(privateFile);
    ASSERT_TRUE(exportListings(db.path(), privateFile).ok());
    EXPECT_EQ(QFile::permissions(privateFile), before) << "still private";
    EXPECT_EQ(csvRecords(privateFile), 1);

    // A link is written through to the file it names, in its own folder.
    ASSERT_TRUE(QDir(db.dir().path()).mkdir(QStringLiteral("real")));
    const QString linked = db.file(QStringLiteral("real/data.csv"));
    const QString link = db.file(QStringLiteral("link.csv"));
    ASSERT_TRUE(QFile::link(linked, link));
    ASSERT_TRUE(exportListings(db.path(), link).ok());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(csvRecords(linked), 1);
    EXPECT_EQ(folderEntries(db.file(QStringLiteral("real"))), QStringList{QStringLiteral("data.csv")});
}

TEST_F(ExportTest, APipeOrADeviceIsNoExportTarget) {
    db.add(ListingDatabase::numbered(1));
    const QString fifo = db.file(QStringLiteral("pipe.csv"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString device = db.file(QStringLiteral("null.csv"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), device)); // a link to a device
    for (const QString &target : {fifo, device}) {
        const ExportResult result = exportListings(db.path(), target);
        EXPECT_FALSE(result.ok()) << target.toStdString();
        EXPECT_TRUE(result.error.contains(QStringLiteral("不是普通文件"))) << result.error.toStdString();
    }
    EXPECT_FALSE(QFileInfo(fifo).isFile()) << "the pipe is still a pipe";
    EXPECT_TRUE(QFileInfo(device).isSymLink());
    // No staging file is left (a pipe itself is not listed).
    EXPECT_EQ(folderEntries(db.dir().path()),
              (QStringList{QStringLiteral("dwz.db"), QStringLiteral("null.csv")}));
}

// Targets that cannot be written, whoever runs the test (root ignores folder permissions).
struct UnwritableCase {
    const char *name;
    QString (*prepare)(const ListingDatabase &db); // returns the target path
};

class UnwritableTarget : public ::testing::TestWithParam<UnwritableCase> {};

TEST_P(UnwritableTarget, FailsWithAReasonAndLeavesNothingBehind) {
    ListingDatabase db;
    db.add(ListingDatabase::numbered(1));
    const QString target = GetParam().prepare(db);
    const QStringList before = folderEntries(db.dir().path());
    for (const char *suffix : {".csv", ".xlsx", ".vcf"}) {
        const ExportResult result = exportListings(db.path(), target + QLatin1String(suffix));
        EXPECT_FALSE(result.ok()) << suffix;
        EXPECT_FALSE(result.error.isEmpty()) << suffix;
        EXPECT_EQ(result.written, 0) << suffix;
        EXPECT_EQ(folderEntries(db.dir().path()), before) << suffix;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnwritableTarget,
    ::testing::Values(UnwritableCase{"ParentIsAFile",
                                     [](const ListingDatabase &db) {
                                         QFile file(db.file(QStringLiteral("plain")));
                                         file.open(QIODevice::WriteOnly);
                                         return db.file(QStringLiteral("plain/out"));
                                     }},
                      UnwritableCase{"FolderMissing",
                                     [](const ListingDatabase &db) {
                                         return db.file(QStringLiteral("gone/out"));
                                     }},
                      UnwritableCase{
                          "TargetIsAFolder",
                          [](const ListingDatabase &db) {
                              for (const char *suffix : {".csv", ".xlsx", ".vcf"})
                                  QDir(db.dir().path()).mkdir(QStringLiteral("out") + QLatin1String(suffix));
                              return db.file(QStringLiteral("out"));
                          }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ReadOnlyFolder, ExportFailsCleanly) {
    ListingDatabase db;
    db.add(ListingDatabase::numbered(1));
    const QString folder = db.file(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QFile probe(folder + QStringLiteral("/probe"));
    if (probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        GTEST_SKIP() << "folder permissions are not enforced for this user (root); UnwritableTarget covers "
                        "the failure";
    }
    const ExportResult result = exportListings(db.path(), folder + QStringLiteral("/out.csv"));
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.error.contains(QStringLiteral("无法"))) << result.error.toStdString();
    EXPECT_TRUE(folderEntries(folder).isEmpty());
}

TEST_F(ExportTest, SnapshotLeavesOutRowsNotYetCommitted) {
    for (int n = 1; n <= 3; ++n)
        db.add(ListingDatabase::numbered(n));
    // A run in the middle of a write transaction on its own connection.
    TSQLiteDatabase writer(db.path());
    writer.execSQL(QStringLiteral("BEGIN IMMEDIATE"));
    writer.execSQL(QStringLiteral("INSERT INTO ditudata(title) VALUES('未提交')"));

    const QString path = db.file(QStringLiteral("out.csv"));
    const ExportResult result = exportListings(db.path(), path);
    writer.execSQL(QStringLiteral("COMMIT"));
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.written, 3);
    EXPECT_FALSE(readFile(path).contains("未提交"));
}

struct FileNameCase {
    const char *name;
    QStringList cities;
    QStringList keywords;
    ExportFormat format;
    QString expected;
};

class DefaultFileName : public ::testing::TestWithParam<FileNameCase> {};

// The name describes the whole file: one city and keyword by name, several by their count.
TEST_P(DefaultFileName, DescribesTheCitiesAndKeywordsOfTheWholeFile) {
    const QDateTime when(QDate(2026, 12, 12), QTime(15, 30, 59));
    EXPECT_EQ(defaultExportFileName({GetParam().cities, GetParam().keywords}, GetParam().format, when),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultFileName,
    ::testing::Values(
        FileNameCase{"Csv",
                     {QStringLiteral("广州市")},
                     {QStringLiteral("餐饮 ")},
                     ExportFormat::Csv,
                     QStringLiteral("广州市_餐饮_20261212-1530.csv")},
        FileNameCase{"Xlsx",
                     {QStringLiteral("深圳市")},
                     {QStringLiteral("装修")},
                     ExportFormat::Xlsx,
                     QStringLiteral("深圳市_装修_20261212-1530.xlsx")},
        FileNameCase{"SeveralCitiesAndKeywordsAreCounted",
                     {QStringLiteral("珠海市"), QStringLiteral("中山市"), QStringLiteral("江门市")},
                     {QStringLiteral("餐饮 "), QStringLiteral("酒店 ")},
                     ExportFormat::Csv,
                     QStringLiteral("3个城市_2个关键词_20261212-1530.csv")},
        FileNameCase{"SeveralCitiesOneKeyword",
                     {QStringLiteral("广州市"), QStringLiteral("深圳市")},
                     {QStringLiteral("餐饮")},
                     ExportFormat::VCard,
                     QStringLiteral("2个城市_餐饮_20261212-1530.vcf")},
        FileNameCase{
            "OneCitySeveralKeywords",
            {QStringLiteral("广州市")},
            {QStringLiteral("餐饮"), QStringLiteral("装修"), QStringLiteral("酒店"), QStringLiteral("汽修")},
            ExportFormat::GeoJson,
            QStringLiteral("广州市_4个关键词_20261212-1530.geojson")},
        FileNameCase{"TheStoredBlankAndDuplicatesCountOnce",
                     {QStringLiteral("广州市"), QStringLiteral(" 广州市")},
                     {QStringLiteral("餐饮 "), QStringLiteral("餐饮"), QStringLiteral("餐饮  ")},
                     ExportFormat::Csv,
                     QStringLiteral("广州市_餐饮_20261212-1530.csv")},
        FileNameCase{"UnsafeCharactersDropped",
                     {QStringLiteral("a/b:c")},
                     {QStringLiteral("x*?y")},
                     ExportFormat::Csv,
                     QStringLiteral("abc_xy_20261212-1530.csv")},
        FileNameCase{"EmptyValuesDoNotCount",
                     {QString(), QStringLiteral("北京市")},
                     {QStringLiteral("  "), QString()},
                     ExportFormat::Csv,
                     QStringLiteral("北京市_20261212-1530.csv")},
        FileNameCase{
            "NothingKnownLeavesTheTime", {}, {}, ExportFormat::Csv, QStringLiteral("20261212-1530.csv")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ExportFormatForPath, FollowsTheExtension) {
    EXPECT_EQ(exportFormatForPath(QStringLiteral("/a/b.CSV")), ExportFormat::Csv);
    EXPECT_EQ(exportFormatForPath(QStringLiteral("b.xlsx")), ExportFormat::Xlsx);
    EXPECT_EQ(exportFormatForPath(QStringLiteral("b.vcf")), ExportFormat::VCard);
    EXPECT_EQ(exportFormatForPath(QStringLiteral("b.vcard")), std::nullopt);
}
