#include "HeadlessRun.h"
#include "ListingRows.h"
#include "SimServer.h"
#include "store/DBconn.h"
#include "util/HttpClient.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Whole headless runs of every source against a simulator that misbehaves.
// A run must end with "已完成" (or, once the service has gone for good, stop
// saying that it cannot be reached), and every listing the simulator served in
// an unharmed answer (and that intake accepts) must be in ditudata.
//
// By default a quick set runs: every fault for the JSON sources, two faults
// for each page source, with few searches. QUORVANT_FAULT_RUNS=full runs every
// fault for every source with 52 searches (scripts/fault-runs.sh);
// QUORVANT_FAULT_SEARCHES overrides the number of searches.
namespace {

struct SourceInfo {
    const char *letter;
    const char *service;
    bool readsPagesItself;   // its page's own answers are not what the program collects
    const char *quickFaults; // the faults of the quick set; every fault for a JSON source without any
    const char *key = "";    // the --key of the run
};

// Between them the page sources' quick faults cover every fault; each page
// source has its page answer late, and has its service go away.
const SourceInfo sources[] = {
    {"A", "amap", false, "http500"},
    {"B", "so360", false, "malformed drop late gone"},
    {"C", "baidu", true, "empty gone late"},
    {"D", "sogou", false, "delay throw late gone"},
    {"E", "tencent", false, "", SimSettings::defaultTencentKey},
    {"F", "mapbar", false, "http500 gone late"},
    {"G", "tianditu", false, ""},
    // Tianditu's documented search, which a key opens; it shares the keyless
    // search's fault handling but for what an answer holds.
    {"G", "tiandituApi", false, "malformed gone", "MAPSIM-TIANDITU-KEY-0001"},
};

struct FaultCase {
    SourceInfo source;
    const char *mode; // a simulator fault, or "gone": the service stops mid-run
};

void PrintTo(const FaultCase &c, std::ostream *out) {
    *out << c.source.letter << ' ' << c.mode;
}

// Cities without districts, so a run's size is cities x keywords.
const QStringList cities{QStringLiteral("东莞市"), QStringLiteral("中山市"), QStringLiteral("嘉峪关市"),
                         QStringLiteral("儋州市")};
const QStringList keywords{QStringLiteral("餐饮"), QStringLiteral("装修"), QStringLiteral("酒店"),
                           QStringLiteral("美容"), QStringLiteral("汽修"), QStringLiteral("培训"),
                           QStringLiteral("超市"), QStringLiteral("药店"), QStringLiteral("律师"),
                           QStringLiteral("花店"), QStringLiteral("宠物"), QStringLiteral("健身"),
                           QStringLiteral("洗衣")};

bool isBrowserSource(const SourceInfo &source) {
    const QString service = QLatin1String(source.service);
    return service != QLatin1String("tencent") && service != QLatin1String("tianditu") &&
           service != QLatin1String("tiandituApi");
}

bool fullRuns() {
    return qEnvironmentVariable("QUORVANT_FAULT_RUNS") == QLatin1String("full");
}

int searchesPerRun(const SourceInfo &source) {
    bool ok = false;
    const int wanted = qEnvironmentVariableIntValue("QUORVANT_FAULT_SEARCHES", &ok);
    if (ok && wanted > 0)
        return wanted;
    if (fullRuns())
        return int(cities.size() * keywords.size());
    return isBrowserSource(source) ? 3 : 6;
}

// The listings of the served log, as intake would be offered them.
QList<OfferedListing> servedListings(const QByteArray &log, bool skipBrowser) {
    QList<OfferedListing> offered;
    for (const QByteArray &line : log.split('\n')) {
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        if (entry.isEmpty() || (skipBrowser && entry[QStringLiteral("client")] == QStringLiteral("browser")))
            continue;
        offered.append({entry[QStringLiteral("name")].toString(), entry[QStringLiteral("phone")].toString(),
                        entry[QStringLiteral("address")].toString(), entry[QStringLiteral("city")].toString(),
                        entry[QStringLiteral("keyword")].toString() + u' ', QString(), QString()});
    }
    return offered;
}

// Title, mobile, landline and address of stored rows: what identifies a
// listing whatever the source writes as city and coordinates.
QSet<QString> identities(const QStringList &rows) {
    QSet<QString> result;
    for (const QString &row : rows)
        result.insert(row.section(u'|', 0, 3));
    return result;
}

class FaultRunTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultRunTest, RunEndsAndKeepsEveryListingServed) {
    const FaultCase &c = GetParam();
    const QString service = QLatin1String(c.source.service);
    const bool gone = QLatin1String(c.mode) == QLatin1String("gone");
    QStringList simArguments{QStringLiteral("--total=12")};
    if (!gone)
        simArguments << QStringLiteral("--fault") << service + u'=' + QLatin1String(c.mode);
    SimServer sim(simArguments);
    ASSERT_TRUE(sim.isRunning()) << qPrintable(sim.error());

    const int searches = searchesPerRun(c.source);
    QStringList arguments{QStringLiteral("--source=") + QLatin1String(c.source.letter)};
    if (*c.source.key)
        arguments << QStringLiteral("--key=") + QLatin1String(c.source.key);
    arguments << QStringLiteral("--service=%1=%2")
                     .arg(service == QLatin1String("amap") ? QStringLiteral("amapApi") : service,
                          sim.baseUrlFor(service));
    const int cityCount = std::min<int>(int(cities.size()), std::max(1, searches / int(keywords.size())));
    const int keywordCount = std::min<int>(int(keywords.size()), (searches + cityCount - 1) / cityCount);
    for (int i = 0; i < cityCount; ++i)
        arguments << QStringLiteral("--city=") + cities.at(i);
    for (int i = 0; i < keywordCount; ++i)
        arguments << QStringLiteral("--keyword=") + keywords.at(i);
    const int total = cityCount * keywordCount;
    // A service that has gone is asked again after two short pauses, not eight.
    if (gone)
        arguments << QStringLiteral("--retry-pauses=2");

    HeadlessRun headless;
    if (service == QLatin1String("amap")) {
        QSettings settings(QDir(headless.dir.path()).filePath(QStringLiteral("app/app.ini")),
                           QSettings::IniFormat);
        settings.setValue(QStringLiteral("services/amapKey"), QStringLiteral("QUORVANT-FAULT-RUN-KEY"));
    }
    // Gone: the simulator stops once a third of the searches are through (a
    // source may split a search further; the program's own count decides).
    QByteArray servedBeforeGone;
    HeadlessRun::Watcher watcher;
    if (gone) {
        watcher = [&](const QString &output) {
            static const QRegularExpression progress(QStringLiteral("\\[(\\d+)/(\\d+)\\]"));
            QRegularExpressionMatch last;
            for (const QRegularExpressionMatch &m : progress.globalMatch(output))
                last = m;
            const bool thirdDone =
                last.hasMatch() && last.captured(1).toInt() >= std::max(1, last.captured(2).toInt() / 3);
            if (servedBeforeGone.isEmpty() && thirdDone) {
                servedBeforeGone = sim.servedLog();
                sim.stop();
            }
        };
    }
    // A search stalled by a fault costs the watchdog's time; allow for each.
    const QStringList stored = headless.run(arguments, 60000 + total * 90000, watcher);

    EXPECT_TRUE(headless.exitedNormally) << qPrintable(headless.output.right(3000));
    // A service that has gone is seen to be gone: the run stops and says so.
    // A page source sees it in its page's own requests. AMap's host page asks
    // the service through the map library, whose failures it alone knows.
    static const QRegularExpression unreachable(QStringLiteral("\\[0\\] 已停止：\\S+ 无法访问（"));
    const bool stopped = headless.output.count(unreachable) == 1;
    const bool amap = service == QLatin1String("amap");
    const bool mustStop = gone && !amap;
    const bool mayStop = gone && amap;
    if (mustStop || (mayStop && stopped)) {
        EXPECT_TRUE(stopped) << qPrintable(headless.output.right(3000));
        EXPECT_EQ(headless.exitCode, 3) << qPrintable(headless.output.right(3000));
        EXPECT_EQ(headless.lines(QStringLiteral("[0] 已完成")), 0);
        // The searches not done stay for a resumption.
        EXPECT_GT(DBconn(headless.databasePath()).leftoverSearches(), 0);
    } else {
        EXPECT_EQ(headless.exitCode, 0) << qPrintable(headless.output.right(3000));
        EXPECT_EQ(headless.lines(QStringLiteral("[0] 已完成")), 1) << qPrintable(headless.output.right(3000));
    }
    if (gone) {
        EXPECT_FALSE(servedBeforeGone.isEmpty()) << "the run ended before the service went away";
    }

    QTemporaryDir scratch;
    const QByteArray served = gone ? servedBeforeGone : sim.servedLog();
    const QStringList accepted =
        acceptedListingRows(servedListings(served, c.source.readsPagesItself),
                            QStringLiteral("数据源") + QLatin1String(c.source.letter), scratch.path());
    const QSet<QString> kept = identities(stored);
    QStringList lost;
    for (const QString &identity : identities(accepted)) {
        if (!kept.contains(identity))
            lost.append(identity);
    }
    EXPECT_TRUE(lost.isEmpty()) << lost.size() << " of " << accepted.size()
                                << " served listings are missing, e.g. " << qPrintable(lost.value(0));
    std::cout << "[ fault run ] " << c.source.letter << ' ' << c.mode << ": " << total << " searches, "
              << accepted.size() << " listings served unharmed and accepted, " << stored.size() << " stored"
              << std::endl;
}

std::vector<FaultCase> allCases() {
    // Every fault hits every third request of the service, so a run sees the
    // fault many times and still has listings to keep. The delay passes the
    // 10 s request time-out.
    const char *modes[] = {"delay:11000%3", "http500%3", "malformed%3",    "drop%3",
                           "empty%3",       "throw%3",   "late:1000-3000", "gone"};
    std::vector<FaultCase> cases;
    for (const SourceInfo &source : sources) {
        const bool browser = isBrowserSource(source);
        for (const char *mode : modes) {
            const QString name =
                QString::fromLatin1(mode).section(QRegularExpression(QStringLiteral("[:%]")), 0, 0);
            // JSON answers carry no script to throw, and no page to answer late.
            if ((name == QLatin1String("throw") || name == QLatin1String("late")) && !browser)
                continue;
            const bool quickPick = QString::fromLatin1(source.quickFaults).split(u' ').contains(name);
            const bool everyFault = !browser && *source.quickFaults == '\0';
            if (fullRuns() || everyFault || quickPick)
                cases.push_back({source, mode});
        }
    }
    return cases;
}

std::string caseName(const ::testing::TestParamInfo<FaultCase> &info) {
    std::string mode = info.param.mode;
    mode = mode.substr(0, mode.find_first_of(":%"));
    return std::string(info.param.source.service) + "_" + mode;
}

INSTANTIATE_TEST_SUITE_P(Sources, FaultRunTest, ::testing::ValuesIn(allCases()), caseName);

// A page without jQuery of its own and a jqlite file that loads nothing: the
// run says so once and stops, instead of going from "library missing" to
// "start search" and back for ever, and the searches stay for a resumption.
TEST(BrokenScriptLibrary, TheRunSaysSoOnceAndStops) {
    SimServer sim;
    ASSERT_TRUE(sim.isRunning()) << qPrintable(sim.error());
    HttpClient http;
    ASSERT_TRUE(http.getBlocking(sim.baseUrl() + QStringLiteral("/sogou/mode?home=1&dollar=plain")).ok);
    HeadlessRun headless;
    QDir(headless.dir.path()).mkpath(QStringLiteral("libs"));
    QFile library(QDir(headless.dir.path()).filePath(QStringLiteral("libs/jqlite")));
    ASSERT_TRUE(library.open(QIODevice::WriteOnly));
    library.write("/* nothing here */\n");
    library.close();

    QElapsedTimer clock;
    clock.start();
    headless.run({QStringLiteral("--source=D"), QStringLiteral("--service=sogou=") + sim.baseUrlFor("sogou"),
                  QStringLiteral("--city=东莞市"), QStringLiteral("--keyword=餐饮"),
                  QStringLiteral("--keyword=装修")},
                 180000);
    EXPECT_LT(clock.elapsed(), 120000);
    EXPECT_EQ(headless.exitCode, 3) << qPrintable(headless.output.right(3000));
    EXPECT_EQ(headless.lines(QStringLiteral("[0] 已停止：搜狗地图 脚本库 jqlite 无法加载")), 1)
        << qPrintable(headless.output.right(3000));
    EXPECT_EQ(DBconn(headless.databasePath()).leftoverSearches(), 2);
}

} // namespace
