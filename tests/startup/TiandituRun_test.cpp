#include "HeadlessRun.h"
#include "SimServer.h"

#include "ListingGenerator.h"
#include "SimAreas.h"
#include "store/DBconn.h"
#include "store/SQLiteWrapper.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Listings on one page of the keyless search.
constexpr int keylessPageSize = 300;

// What intake keeps of the simulator's listings for these pairs, in run order.
QStringList expectedRows(const QList<QPair<QString, QString>> &pairs, int total, const QString &scratch) {
    QList<OfferedListing> offered;
    for (const auto &[city, keyword] : pairs) {
        for (int i = 0; i < total; ++i) {
            const SimListing l = simListing({city, QString(), keyword}, i);
            offered.append({l.name, l.phone, l.address, city, keyword + u' ', coordinateText(l.longitude),
                            coordinateText(l.latitude)});
        }
    }
    return acceptedListingRows(offered, QStringLiteral("数据源G"), scratch);
}

QStringList tiandituArguments(const SimServer &sim, const QStringList &cities, const QStringList &keywords) {
    QStringList arguments{QStringLiteral("--source=G"),
                          QStringLiteral("--service=tianditu=") + sim.baseUrl()};
    for (const QString &city : cities)
        arguments << QStringLiteral("--city=") + city;
    for (const QString &keyword : keywords)
        arguments << QStringLiteral("--keyword=") + keyword;
    return arguments;
}

TEST(TiandituRun, TwoCitiesTwoKeywordsCollectWhatIntakeAcceptsAndEndOnTheServicesAnswer) {
    constexpr int total = 7;
    SimServer sim({QStringLiteral("--total=%1").arg(total)});
    ASSERT_TRUE(sim.isRunning()) << qPrintable(sim.error());
    HeadlessRun headless;
    const QStringList stored =
        headless.run(tiandituArguments(sim, {QStringLiteral("广州市"), QStringLiteral("深圳市")},
                                       {QStringLiteral("餐饮"), QStringLiteral("装修")}));

    EXPECT_TRUE(headless.exitedNormally);
    EXPECT_EQ(headless.exitCode, 0) << qPrintable(headless.output);
    EXPECT_EQ(headless.lines(QStringLiteral("[0] 已完成")), 1);
    EXPECT_EQ(sim.requestLog().size(), 4) << "one page a search: a page that is not full is the last";
    EXPECT_EQ(stored, expectedRows({{QStringLiteral("广州市"), QStringLiteral("餐饮")},
                                    {QStringLiteral("广州市"), QStringLiteral("装修")},
                                    {QStringLiteral("深圳市"), QStringLiteral("餐饮")},
                                    {QStringLiteral("深圳市"), QStringLiteral("装修")}},
                                   total, headless.dir.path()));
    EXPECT_TRUE(sim.requestLog().contains(
        "/data/qpoi?postStr=%7B%22yingjiType%22:0,%22sourceType%22:0,%22keyWord%22:"
        "%22%E5%B9%BF%E5%B7%9E%E5%B8%82%20%20%E9%A4%90%E9%A5%AE%20%22,%22level%22:10,"
        "%22mapBound%22:%22110.87265,21.82071,114.38828,22.27131%22,%22queryType%22:1,"
        "%22start%22:0,%22count%22:300,%22queryTerminal%22:10000%7D&type=query"));
}

TEST(TiandituRun, AKilledRunTakenUpWithResumeCollectsEachListingOnce) {
    constexpr int total = 7;
    SimServer sim({QStringLiteral("--total=%1").arg(total)});
    ASSERT_TRUE(sim.isRunning()) << qPrintable(sim.error());
    const QStringList cities = {QStringLiteral("广州市"), QStringLiteral("深圳市")};
    const QStringList keywords = {QStringLiteral("餐饮"), QStringLiteral("装修")};
    HeadlessRun headless;
    // Killed in the second search, its listings shown and perhaps not yet written.
    headless.killWhen = [](const QString &output) {
        return output.contains(QStringLiteral("[1/4]"));
    };
    headless.run(tiandituArguments(sim, cities, keywords));
    ASSERT_TRUE(headless.killed) << qPrintable(headless.output);
    EXPECT_EQ(headless.lines(QStringLiteral("[0] 已完成")), 0);
    // The file a crash left behind is whole to another program, which reads it
    // before the resume.
    QProcess check;
    check.start(QStringLiteral("sqlite3"),
                {headless.databasePath(), QStringLiteral("pragma integrity_check")});
    ASSERT_TRUE(check.waitForFinished(30000));
    EXPECT_EQ(check.readAllStandardOutput().trimmed(), "ok");

    headless.killWhen = nullptr;
    const QString report = headless.dir.filePath(QStringLiteral("report.json"));
    const QStringList stored =
        headless.run({QStringLiteral("--resume"), QStringLiteral("--service=tianditu=") + sim.baseUrl(),
                      QStringLiteral("--report=") + report});
    EXPECT_EQ(headless.exitCode, 0) << qPrintable(headless.output);
    EXPECT_EQ(headless.lines(QStringLiteral("上次的采集还有 3 项未完成（数据源G，城市广州市、深圳市）")), 1)
        << qPrintable(headless.output);
    EXPECT_EQ(headless.lines(QStringLiteral("[0] 已完成")), 1);
    EXPECT_EQ(headless.lines(QStringLiteral("[2/4] 广州市  装修")), 1) << "the interrupted search again";

    QStringList expected = expectedRows({{cities[0], keywords[0]},
                                         {cities[0], keywords[1]},
                                         {cities[1], keywords[0]},
                                         {cities[1], keywords[1]}},
                                        total, headless.dir.path());
    QStringList got = stored;
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected) << "each listing once, none missing";

    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject summary = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_TRUE(summary.value(QStringLiteral("completed")).toBool());
    // The whole work list's done searches, and this run's share beside them.
    EXPECT_EQ(summary.value(QStringLiteral("searchesDone")).toInt(), 4);
    EXPECT_EQ(summary.value(QStringLiteral("searchesThisRun")).toInt(), 3);
    EXPECT_EQ(summary.value(QStringLiteral("searchTotal")).toInt(), 4);
    EXPECT_EQ(summary.value(QStringLiteral("searchesLeft")).toInt(), 0);

    // Nothing is left to take up.
    headless.run({QStringLiteral("--resume"), QStringLiteral("--service=tianditu=") + sim.baseUrl()});
    EXPECT_EQ(headless.exitCode, 2);
    EXPECT_EQ(headless.lines(QStringLiteral("没有未完成的采集可以继续")), 1);
}

// Killed in the middle of a search of five pages and taken up again: the
// search starts over, pages through the listings it stored before and
// collects the rest.
TEST(TiandituRun, ASearchKilledInItsMiddleIsCompletedByTheResume) {
    constexpr int total = 1300;
    SimServer sim({QStringLiteral("--total=%1").arg(total), QStringLiteral("--fault=tianditu=delay:300")});
    ASSERT_TRUE(sim.isRunning()) << qPrintable(sim.error());
    HeadlessRun headless;
    headless.killWhen = [](const QString &output) {
        return output.count(QStringLiteral("pois count 300")) >= 2;
    };
    headless.run(tiandituArguments(sim, {QStringLiteral("广州市")}, {QStringLiteral("餐饮")}));
    ASSERT_TRUE(headless.killed) << qPrintable(headless.output);
    headless.killWhen = nullptr;
    const QStringList stored =
        headless.run({QStringLiteral("--resume"), QStringLiteral("--service=tianditu=") + sim.baseUrl()});
    EXPECT_EQ(headless.exitCode, 0) << qPrintable(headless.output);
    QStringList expected =
        expectedRows({{QStringLiteral("广州市"), QStringLiteral("餐饮")}}, total, headless.dir.path());
    QStringList got = stored;
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_EQ(got, expected);
}

TEST(TiandituRun, ClearEmptiesTheStoreBeforeTheRun) {
    constexpr int total = 7;
    SimServer sim({QStringLiteral("--total=%1").arg(total)});
    ASSERT_TRUE(sim.isRunning()) << qPrintable(sim.error());
    HeadlessRun headless;
    DBconn(headless.databasePath()).initDB();
    TSQLiteDatabase(headless.databasePath())
        .execSQL(QStringLiteral(
            "INSERT INTO ditudata(title, mobile, phone, address) VALUES('旧店', '13700137000', "
            "'', '旧路')"));
    const QStringList stored =
        headless.run(tiandituArguments(sim, {QStringLiteral("广州市")}, {QStringLiteral("餐饮")}) +
                     QStringList{QStringLiteral("--clear")});
    EXPECT_EQ(headless.exitCode, 0) << qPrintable(headless.output);
    EXPECT_EQ(stored,
              expectedRows({{QStringLiteral("广州市"), QStringLiteral("餐饮")}}, total, headless.dir.path()));
}

struct TiandituFaultCase {
    const char *fault; // harms every request after the first, unless counted
    const char *stop;  // the start of the stop's reason, or nothing when the run ends
    int kept;          // listings of the search's 450 that reach the database
};

class TiandituFaultTest : public ::testing::TestWithParam<TiandituFaultCase> {};

// The first page comes through, then the service breaks. No answer, or one
// that cannot be read, is asked for again after a pause, and a break that
// lasts stops the run with the reason; an empty page is the last page. What
// came through is kept either way.
TEST_P(TiandituFaultTest, KeepsWhatItTookAndEndsOrStopsWithTheReason) {
    const TiandituFaultCase c = GetParam();
    constexpr int total = 450;
    SimServer sim({QStringLiteral("--total=%1").arg(total),
                   QStringLiteral("--fault=tianditu=%1@1").arg(QLatin1String(c.fault))});
    ASSERT_TRUE(sim.isRunning()) << qPrintable(sim.error());
    HeadlessRun headless;
    const QStringList stored =
        headless.run(tiandituArguments(sim, {QStringLiteral("广州市")}, {QStringLiteral("餐饮")})
                     << QStringLiteral("--retry-pauses=2"));
    EXPECT_TRUE(headless.exitedNormally);
    EXPECT_EQ(headless.exitCode, *c.stop ? 3 : 0) << qPrintable(headless.output);
    EXPECT_EQ(headless.lines(QStringLiteral("[0] 已完成")), *c.stop ? 0 : 1);
    if (*c.stop) {
        EXPECT_EQ(headless.lines(QStringLiteral("[0] 已停止：天地图 ") + QString::fromUtf8(c.stop)), 1)
            << qPrintable(headless.output);
    }
    EXPECT_GE(sim.requestLog().size(), 2);
    EXPECT_EQ(stored, expectedRows({{QStringLiteral("广州市"), QStringLiteral("餐饮")}}, c.kept,
                                   headless.dir.path()));
}

INSTANTIATE_TEST_SUITE_P(Modes, TiandituFaultTest,
                         ::testing::Values(TiandituFaultCase{"http500", "无法访问（", 300},
                                           TiandituFaultCase{"http500:2", "", 450},
                                           TiandituFaultCase{"malformed", "返回的回答无法解析（", 300},
                                           TiandituFaultCase{"drop", "无法访问（", 300},
                                           TiandituFaultCase{"empty", "", 300},
                                           TiandituFaultCase{"delay:2500", "", 450}),
                         [](const auto &info) {
                             std::string name = info.param.fault;
                             std::replace(name.begin(), name.end(), ':', '_');
                             return name;
                         });

// The first page comes through, then the service refuses: the run keeps that
// page, stops with the reason (no word of a key, as none was given) and exits 3.
TEST(TiandituRun, ARefusalStopsWithExitStatus3AndKeepsWhatItTook) {
    constexpr int total = 450;
    SimServer sim({QStringLiteral("--total=%1").arg(total), QStringLiteral("--fault=tianditu=http403@1")});
    ASSERT_TRUE(sim.isRunning()) << qPrintable(sim.error());
    HeadlessRun headless;
    const QStringList stored =
        headless.run(tiandituArguments(sim, {QStringLiteral("广州市")}, {QStringLiteral("餐饮")}));
    EXPECT_EQ(headless.exitCode, 3) << qPrintable(headless.output);
    EXPECT_EQ(headless.lines(QStringLiteral("提示：天地图 拒绝访问（HTTP 403）")), 1)
        << qPrintable(headless.output);
    EXPECT_EQ(headless.lines(QStringLiteral("Key ")), 0) << qPrintable(headless.output);
    EXPECT_EQ(headless.lines(QStringLiteral("已完成")), 0);
    EXPECT_EQ(sim.requestLog().size(), 2);
    EXPECT_EQ(stored, expectedRows({{QStringLiteral("广州市"), QStringLiteral("餐饮")}}, keylessPageSize,
                                   headless.dir.path()));
}

// With --key, source G uses the documented search: a city goes district by
// district, and the run's listings all carry coordinates from the "lng,lat" form.
TEST(TiandituRun, AKeyedRunSearchesTheDistrictsAndAWrongKeyExitsThree) {
    SimServer sim({QStringLiteral("--total=5"), QStringLiteral("--tianditu-key=GOOD-KEY")});
    ASSERT_TRUE(sim.isRunning()) << qPrintable(sim.error());
    QStringList arguments = tiandituArguments(sim, {QStringLiteral("珠海市")}, {QStringLiteral("餐饮")});
    arguments << QStringLiteral("--service=tiandituApi=") + sim.baseUrl();
    {
        HeadlessRun headless;
        const QStringList stored = headless.run(arguments + QStringList{QStringLiteral("--key=GOOD-KEY")});
        EXPECT_EQ(headless.exitCode, 0) << qPrintable(headless.output);
        EXPECT_EQ(headless.lines(QStringLiteral("[0] 已完成")), 1);
        // 珠海市's three districts; the city-wide search finds the same listings.
        QList<OfferedListing> offered;
        const SimAreas &areas = SimAreas::bundled();
        for (const SimArea *district : areas.leavesOf(*areas.byCode(QStringLiteral("440400")))) {
            for (int i = 0; i < 5; ++i) {
                const SimListing l =
                    simListing({district->city, district->district, QStringLiteral("餐饮")}, i);
                offered.append({l.name, l.phone, l.address, QStringLiteral("珠海市"), QStringLiteral("餐饮 "),
                                coordinateText(l.longitude), coordinateText(l.latitude)});
            }
        }
        EXPECT_EQ(offered.size(), 15);
        EXPECT_EQ(stored, acceptedListingRows(offered, QStringLiteral("数据源G"), headless.dir.path()));
        TSQLiteDatabase db(headless.databasePath());
        TSQLiteTable unplaced =
            db.getTable(QStringLiteral("SELECT title FROM ditudata WHERE x = '' OR y = '' OR x LIKE '%,%'"));
        EXPECT_EQ(unplaced.count(), 0);
        for (const QString &target : sim.requestLog())
            EXPECT_TRUE(target.startsWith(QLatin1String("/v2/search?"))) << qPrintable(target);
    }
    {
        HeadlessRun headless;
        headless.run(arguments + QStringList{QStringLiteral("--key=WRONG-KEY")});
        EXPECT_EQ(headless.exitCode, 3) << qPrintable(headless.output);
        EXPECT_TRUE(headless.output.contains(QStringLiteral("天地图 Key 不可用：非法key")))
            << qPrintable(headless.output);
    }
}

} // namespace

namespace {

// Every listing of 珠海市's districts for the keyword, as intake keeps them.
QStringList zhuhaiDistrictRows(int perLeaf, const QString &scratch) {
    const SimAreas &areas = SimAreas::bundled();
    QList<OfferedListing> offered;
    for (const SimArea *leaf : areas.leavesOf(*areas.byName(QStringLiteral("珠海市")))) {
        for (int i = 0; i < perLeaf; ++i) {
            const SimListing l = simListing({leaf->city, leaf->district, QStringLiteral("餐饮")}, i);
            offered.append({l.name, l.phone, l.address, QStringLiteral("珠海市"), QStringLiteral("餐饮 "),
                            coordinateText(l.longitude), coordinateText(l.latitude)});
        }
    }
    return acceptedListingRows(offered, QStringLiteral("数据源G"), scratch);
}

} // namespace

// A run killed among the parts of its split searches, taken up again with
// --resume: the parts written with their search are done, the one in progress
// again, and the run ends with every listing once, as a run never killed does.
TEST(TiandituRun, AKilledSplitRunResumedEndsWithTheSameListings) {
    constexpr int perLeaf = 1500;
    SimServer sim({QStringLiteral("--total=%1").arg(perLeaf)});
    ASSERT_TRUE(sim.isRunning()) << qPrintable(sim.error());
    const QStringList arguments{QStringLiteral("--source=G"),
                                QStringLiteral("--key=MAPSIM-TIANDITU-KEY-0001"),
                                QStringLiteral("--service=tiandituApi=") + sim.baseUrl(),
                                QStringLiteral("--city=珠海市"), QStringLiteral("--keyword=餐饮")};
    HeadlessRun headless;
    // Killed once the districts are split and their first parts are done.
    headless.killWhen = [](const QString &output) {
        return output.contains(QStringLiteral("[6/"));
    };
    headless.run(arguments);
    ASSERT_TRUE(headless.killed) << qPrintable(headless.output);
    headless.killWhen = nullptr;
    const QStringList stored =
        headless.run({QStringLiteral("--resume"), QStringLiteral("--key=MAPSIM-TIANDITU-KEY-0001"),
                      QStringLiteral("--service=tiandituApi=") + sim.baseUrl()});
    EXPECT_EQ(headless.exitCode, 0) << qPrintable(headless.output);
    EXPECT_EQ(headless.lines(QStringLiteral("[0] 已完成")), 1) << qPrintable(headless.output);
    QStringList got = stored;
    QStringList expected = zhuhaiDistrictRows(perLeaf, headless.dir.path());
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected) << got.size() << " of " << expected.size();
}
