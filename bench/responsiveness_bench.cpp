// How long the GUI thread stays away from its event loop while each of the seven
// sources runs against the simulator: the real main window (offscreen, with its
// hidden browser) is started once and drives one run per source the way the
// headless runner does. Every busy span of the GUI thread is collected and, per
// source, the number of spans, their median, 99th percentile and maximum are
// printed. The program exits with 1 when a source misses the goal (p99 under
// 50 ms, worst under 200 ms), accepts no listing, or the measurement itself
// fails its check.
//
// Then the same for a store across a network: a second main window whose store
// is a scratch PostgreSQL 15 server (initdb in a temporary folder, as the store
// tests start it) reached through a delaying TCP proxy, runs one source (the
// keyless Tianditu search by default) once per delay, each case ending at
// --store-listings listings or --store-seconds seconds. Per delay it prints
// the GUI thread's spans as above, the listings collected, the rate (listings
// per second until the stop was asked) and that rate against the 0 ms case;
// the goal adds a rate of at least 80 % of the 0 ms one. --store-latencies=
// (empty) leaves the PostgreSQL cases out, --sources= (empty) the dwz.db ones.
//
//   export QT_QPA_PLATFORM=offscreen QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox
//   build/responsiveness_bench [--sources=ABCDEFG] [--seconds=45] [--max-seconds=200]
//                                  [--total=100000] [--worst=5]
//                                  [--store-latencies=0,50,100] [--store-source=G]
//                                  [--store-seconds=90] [--store-listings=5000]
//
// The delay is each way, on every packet: 50 ms puts the store 100 ms away. A
// case's limits are looked at whenever the window's loop runs, so a window held
// for a whole page ends its case that much later.
//
// A busy span starts when the loop wakes up (QAbstractEventDispatcher::awake, or
// the first event it delivers: the glib dispatcher signals awake only for calls
// that do not wait) and ends when the loop is about to wait again
// (aboutToBlock). Nested event loops end a span too, as they wait as well.
#include "LoopGaps.h"
#include "MapSimulator.h"
#include "PgTestHelpers.h"
#include "PostgresServer.h"
#include "SimSettings.h"
#include "TcpProxy.h"
#include "browser/HiddenBrowser.h"
#include "collect/CapturedRequestList.h"
#include "run/RunController.h"
#include "sources/KeyPool.h"
#include "sources/ServiceEndpoints.h"
#include "sources/amap/AmapSettings.h"
#include "startup/Application.h"
#include "startup/CommandLine.h"
#include "store/StoreAddress.h"
#include "ui/MessageBox.h"
#include "ui/TForm1.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr double goalP99Ms = 50.0;
constexpr double goalMaxMs = 200.0;
// A store across the network collects at least this share of a near store's rate.
constexpr double goalRelativeRate = 0.8;
constexpr int firstPageTimeoutMs = 20000;
constexpr char simulatedAmapKey[] = "RESPONSIVENESS-BENCH-AMAP-KEY";

// Busy spans of the GUI thread, recorded while `recording` is on.
class BusySpans {
public:
    struct Span {
        qint64 ns;
        qint64 cpuNs;    // of that, time the thread was on a core
        qint64 atMs;     // since the recording started
        qint64 accepted; // listings accepted by then
    };

    void attach(QAbstractEventDispatcher *dispatcher) {
        m_clock.start();
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [this] { wake(); });
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] { block(); });
    }
    // The loop is handing out an event: it is awake, whatever it signalled.
    void wake() {
        if (m_openedAt < 0) {
            m_openedAt = m_clock.nsecsElapsed();
            m_cpuAt = threadCpuNs();
        }
    }
    void block() {
        if (m_openedAt < 0)
            return;
        const qint64 now = m_clock.nsecsElapsed();
        if (m_recording)
            m_spans.push_back({now - m_openedAt, threadCpuNs() - m_cpuAt, (now - m_startedAt) / 1000000,
                               m_accepted ? m_accepted() : 0});
        m_openedAt = -1;
    }
    void start(std::function<qint64()> accepted) {
        m_spans.clear();
        m_accepted = std::move(accepted);
        // The caller's own work since the loop last waited is not the program's.
        m_openedAt = -1;
        m_startedAt = m_clock.nsecsElapsed();
        m_recording = true;
    }
    std::vector<Span> stop() {
        // A span still open is the run's too: a window held until the stop
        // would otherwise lose its longest one.
        if (m_openedAt >= 0)
            block();
        m_recording = false;
        m_accepted = nullptr;
        return std::move(m_spans);
    }

private:
    static qint64 threadCpuNs() { return LoopGaps::threadCpuNs(); }

    QElapsedTimer m_clock;
    qint64 m_openedAt = -1;
    qint64 m_cpuAt = 0;
    qint64 m_startedAt = 0;
    bool m_recording = false;
    std::function<qint64()> m_accepted;
    std::vector<Span> m_spans;
};

BusySpans busySpans;
thread_local bool onGuiThread = false;

// Marks the loop awake at the first event it delivers after waiting.
class BenchApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override {
        // Worker threads deliver their own events through here too.
        if (onGuiThread)
            busySpans.wake();
        return QApplication::notify(receiver, event);
    }
};

struct SourceRun {
    char letter;
    const char *name;
    QStringList cities;
    QString keyword;
    int gridResetsWanted; // run at least until the grid has emptied this often
};

struct SourceResult {
    char letter = '?';
    QString name;
    std::vector<BusySpans::Span> spans;
    qint64 accepted = 0;
    int gridResets = 0;
    double seconds = 0;
    bool endedByItself = false;
    double p50 = 0, p99 = 0, max = 0;
    double cpuP99 = 0, cpuMax = 0; // the same spans counting only time on a core
    // Until the stop was asked (or the run ended): the collection rate's measure.
    double collectSeconds = 0;
    qint64 collected = 0;
};

double percentileMs(std::vector<qint64> sortedNs, double share) {
    if (sortedNs.empty())
        return 0;
    const size_t rank = size_t(std::ceil(share * double(sortedNs.size())));
    return double(sortedNs[std::clamp<size_t>(rank, 1, sortedNs.size()) - 1]) / 1e6;
}

void waitMs(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The browser opens about:blank when it is created; runs start after that load.
bool waitForFirstPage(TForm1 &window) {
    return window.browser() && window.browser()->waitForFirstPage(firstPageTimeoutMs);
}

// Checks the measurement: a slot known to hold the thread must show up as a span
// at least that long.
bool selfCheck() {
    constexpr int busyMs = 60;
    busySpans.start(nullptr);
    QTimer::singleShot(10, [] { QThread::msleep(busyMs); });
    waitMs(100);
    const std::vector<BusySpans::Span> spans = busySpans.stop();
    qint64 longest = 0;
    for (const BusySpans::Span &s : spans)
        longest = std::max(longest, s.ns);
    std::printf("self-check: a %d ms slot measured as %.1f ms\n", busyMs, double(longest) / 1e6);
    return longest >= qint64(busyMs) * 1000000 && longest < qint64(busyMs + 100) * 1000000;
}

// listingCap > 0: the run is also stopped once that many listings are accepted.
SourceResult runSource(TForm1 &window, const SourceRun &source, const QString &tencentKey, int seconds,
                       int maxSeconds, qint64 listingCap = 0) {
    SourceResult result;
    result.letter = source.letter;
    result.name = QString::fromUtf8(source.name);
    RunController &run = window.controller();

    // The simulator's Tencent key goes to Tencent only: Tianditu runs its
    // keyless search, as it does without keys in the settings.
    RunInput input;
    input.source =
        sourceFromNumber(parseSourceName(QString(QLatin1Char(source.letter)))).value_or(SourceId::Amap);
    input.cityText = source.cities.join(QLatin1Char('\n'));
    input.keywordText = source.keyword;
    input.keys.insert(sourceNumber(SourceId::Tencent), parseKeyList(tencentKey));
    input.keys.insert(sourceNumber(SourceId::Tianditu), QStringList());
    window.fillInput(input);

    int gridResets = 0;
    const QMetaObject::Connection resetCount =
        QObject::connect(&run.grid(), &QAbstractItemModel::modelReset, [&gridResets] { ++gridResets; });
    const qint64 acceptedBefore = run.intake().acceptedTotal();
    bool stopped = false;
    bool stoppedByUs = false;
    const QMetaObject::Connection stopWatch =
        QObject::connect(&run, &RunController::runStopped, [&stopped] { stopped = true; });

    QElapsedTimer clock;
    busySpans.start([&run, acceptedBefore] { return run.intake().acceptedTotal() - acceptedBefore; });
    clock.start();
    // Started from the loop, as a click would be, so that the start is measured too.
    QTimer::singleShot(0, &window, [&window] { window.caijiClick(); });
    QEventLoop loop;
    QTimer check;
    check.setInterval(100);
    QObject::connect(&check, &QTimer::timeout, [&] {
        const bool longEnough =
            clock.elapsed() >= qint64(seconds) * 1000 && gridResets >= source.gridResetsWanted;
        const qint64 accepted = run.intake().acceptedTotal() - acceptedBefore;
        const bool enoughListings = listingCap > 0 && accepted >= listingCap;
        if (!stopped && (longEnough || enoughListings || clock.elapsed() >= qint64(maxSeconds) * 1000)) {
            stoppedByUs = true;
            result.collectSeconds = double(clock.elapsed()) / 1000.0;
            result.collected = accepted;
            window.stopBtnClick();
        }
        if (stopped)
            loop.quit();
    });
    check.start();
    loop.exec();
    check.stop();
    result.spans = busySpans.stop();
    result.seconds = double(clock.elapsed()) / 1000.0;
    result.accepted = run.intake().acceptedTotal() - acceptedBefore;
    result.gridResets = gridResets;
    result.endedByItself = !stoppedByUs;
    if (result.endedByItself) {
        result.collectSeconds = result.seconds;
        result.collected = result.accepted;
    }
    QObject::disconnect(resetCount);
    QObject::disconnect(stopWatch);

    // Late answers settle, then the next source starts from an empty table and grid.
    waitMs(1000);
    // Without asking: the bench has nobody to answer the clear button's question.
    window.controller().clearStoredListings();
    CapturedRequestList::shared().clear();

    std::vector<qint64> sorted;
    sorted.reserve(result.spans.size());
    for (const BusySpans::Span &s : result.spans)
        sorted.push_back(s.ns);
    std::sort(sorted.begin(), sorted.end());
    result.p50 = percentileMs(sorted, 0.50);
    result.p99 = percentileMs(sorted, 0.99);
    result.max = sorted.empty() ? 0 : double(sorted.back()) / 1e6;
    sorted.clear();
    for (const BusySpans::Span &s : result.spans)
        sorted.push_back(s.cpuNs);
    std::sort(sorted.begin(), sorted.end());
    result.cpuP99 = percentileMs(sorted, 0.99);
    result.cpuMax = sorted.empty() ? 0 : double(sorted.back()) / 1e6;
    return result;
}

QByteArray loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray("?");
}

int intOption(const QStringList &args, const QString &name, int fallback) {
    for (const QString &a : args) {
        if (a.startsWith(name + QLatin1Char('=')))
            return a.mid(name.size() + 1).toInt();
    }
    return fallback;
}

QString textOption(const QStringList &args, const QString &name, const QString &fallback) {
    for (const QString &a : args) {
        if (a.startsWith(name + QLatin1Char('=')))
            return a.mid(name.size() + 1);
    }
    return fallback;
}

// The delays of the PostgreSQL cases, ms each way; empty for none.
std::vector<int> latencyList(const QString &text) {
    std::vector<int> delays;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        delays.push_back(std::max(0, part.trimmed().toInt()));
    return delays;
}

bool openWindow(TForm1 &window) {
    window.setHeadless(true);
    if (!window.FormCreate())
        return false;
    if (!waitForFirstPage(window)) {
        std::fprintf(stderr, "the hidden browser never loaded its first page\n");
        return false;
    }
    return true;
}

void printLongestSpans(const char *label, const SourceResult &r, int worstShown) {
    std::vector<BusySpans::Span> worst = r.spans;
    std::sort(worst.begin(), worst.end(), [](const auto &a, const auto &b) { return a.ns > b.ns; });
    worst.resize(std::min(worst.size(), size_t(worstShown)));
    std::printf("%s:", label);
    for (const BusySpans::Span &s : worst)
        std::printf("  %.1f(%.1f)@%lld/%lld", double(s.ns) / 1e6, double(s.cpuNs) / 1e6,
                    static_cast<long long>(s.atMs), static_cast<long long>(s.accepted));
    std::printf("\n");
}

// The table of the dwz.db cases; true when every source met the goal.
bool printSourceResults(const std::vector<SourceResult> &results, int worstShown) {
    std::printf("\nGUI-thread busy spans per source (goal: p99 < %.0f ms, max < %.0f ms)\n", goalP99Ms,
                goalMaxMs);
    std::printf("%-3s %-9s %8s %9s %10s %8s %8s %8s %8s %8s %8s  %s\n", "src", "name", "seconds", "accepted",
                "grid-empty", "spans", "p50_ms", "p99_ms", "max_ms", "cpu_p99", "cpu_max", "goal");
    bool allMet = true;
    for (const SourceResult &r : results) {
        const bool met = r.p99 < goalP99Ms && r.max < goalMaxMs && r.accepted > 0;
        allMet = allMet && met;
        std::printf("%-3c %-9s %8.1f %9lld %10d %8zu %8.2f %8.2f %8.2f %8.2f %8.2f  %s%s\n", r.letter,
                    qPrintable(r.name), r.seconds, static_cast<long long>(r.accepted), r.gridResets,
                    r.spans.size(), r.p50, r.p99, r.max, r.cpuP99, r.cpuMax,
                    met ? "met" : (r.accepted > 0 ? "MISSED" : "NO LISTINGS"),
                    r.endedByItself ? " (run ended by itself)" : "");
    }
    if (worstShown > 0) {
        std::printf(
            "\nlongest spans: ms (of that on a core) @ ms into the run / listings accepted by then\n");
        for (const SourceResult &r : results)
            printLongestSpans(QByteArray(1, r.letter).constData(), r, worstShown);
    }
    return allMet;
}

struct StoreCase {
    int delayMs = 0; // each way
    SourceResult result;
    double rate() const {
        return result.collectSeconds > 0 ? double(result.collected) / result.collectSeconds : 0;
    }
};

struct StoreCaseLimits {
    int seconds = 90;
    qint64 listings = 5000;
};

// One run of the source per delay, on a window whose store is a scratch
// PostgreSQL server behind the delaying proxy; false when the server, the
// proxy or the window could not be set up.
bool runStoreCases(const SourceRun &source, const std::vector<int> &delays, const StoreCaseLimits &limits,
                   const QString &tencentKey, const std::function<void()> &windowOpened,
                   std::vector<StoreCase> &cases) {
    PostgresServer &server = PostgresServer::shared();
    if (!server.error().isEmpty()) {
        std::fprintf(stderr, "PostgreSQL: %s\n", qPrintable(server.error()));
        return false;
    }
    const QString database = databaseOf(server.createDatabase());
    TcpProxy proxy(server.tcpPort());
    if (!proxy.error().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(proxy.error()));
        return false;
    }
    // The window takes its store when it is made.
    chooseStoreAddress(server.tcpAddress(database, proxy.port()));
    SourceRun once = source;
    once.gridResetsWanted = 0;
    {
        TForm1 window;
        if (!openWindow(window))
            return false;
        windowOpened();
        for (const int delay : delays) {
            proxy.setDelay(delay);
            std::printf("running %c %s on PostgreSQL %d ms away each way ...\n", source.letter, source.name,
                        delay);
            std::fflush(stdout);
            cases.push_back({delay, runSource(window, once, tencentKey, limits.seconds, limits.seconds,
                                              limits.listings)});
        }
    }
    chooseStoreAddress(QString());
    return true;
}

// The table of the PostgreSQL cases; true when every case met the goal.
bool printStoreCases(const std::vector<StoreCase> &cases, const SourceRun &source, int worstShown) {
    const auto nearCase =
        std::find_if(cases.begin(), cases.end(), [](const StoreCase &c) { return c.delayMs == 0; });
    const double nearRate = nearCase != cases.end() ? nearCase->rate() : 0;
    std::printf("\n%c %s on PostgreSQL through the delaying proxy (goal: p99 < %.0f ms, max < %.0f ms, "
                "rate at least %.0f %% of the 0 ms one)\n",
                source.letter, source.name, goalP99Ms, goalMaxMs, goalRelativeRate * 100);
    std::printf("%8s %9s %9s %9s %8s %8s %8s %8s %8s %8s %8s %8s  %s\n", "delay_ms", "listings", "collect_s",
                "rate/s", "relative", "total_s", "spans", "p50_ms", "p99_ms", "max_ms", "cpu_p99", "cpu_max",
                "goal");
    bool allMet = true;
    for (const StoreCase &c : cases) {
        const SourceResult &r = c.result;
        const double relative = nearRate > 0 ? c.rate() / nearRate : 0;
        const bool rateMet = nearRate <= 0 || relative >= goalRelativeRate;
        const bool met = r.p99 < goalP99Ms && r.max < goalMaxMs && r.collected > 0 && rateMet;
        allMet = allMet && met;
        const QByteArray relativeText = nearRate > 0 ? QByteArray::number(relative, 'f', 3) : QByteArray("-");
        std::printf("%8d %9lld %9.1f %9.1f %8s %8.1f %8zu %8.2f %8.2f %8.2f %8.2f %8.2f  %s%s\n", c.delayMs,
                    static_cast<long long>(r.collected), r.collectSeconds, c.rate(), relativeText.constData(),
                    r.seconds, r.spans.size(), r.p50, r.p99, r.max, r.cpuP99, r.cpuMax,
                    met ? "met" : (r.collected > 0 ? "MISSED" : "NO LISTINGS"),
                    r.endedByItself ? " (run ended by itself)" : "");
    }
    if (worstShown > 0) {
        std::printf("\nlongest spans on PostgreSQL: ms (of that on a core) @ ms into the run / listings "
                    "accepted by then\n");
        for (const StoreCase &c : cases)
            printLongestSpans(QByteArray::number(c.delayMs).append(" ms").constData(), c.result, worstShown);
    }
    return allMet;
}

} // namespace

int main(int argc, char **argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    const QString letters =
        textOption(args, QStringLiteral("--sources"), QStringLiteral("ABCDEFG")).toUpper();
    const int seconds = intOption(args, QStringLiteral("--seconds"), 45);
    const int maxSeconds = std::max(seconds, intOption(args, QStringLiteral("--max-seconds"), 200));
    const int total = intOption(args, QStringLiteral("--total"), 100000);
    const int worstShown = intOption(args, QStringLiteral("--worst"), 5);
    const std::vector<int> storeDelays =
        latencyList(textOption(args, QStringLiteral("--store-latencies"), QStringLiteral("0,50,100")));
    const QString storeLetter =
        textOption(args, QStringLiteral("--store-source"), QStringLiteral("G")).toUpper();
    StoreCaseLimits storeLimits;
    storeLimits.seconds = intOption(args, QStringLiteral("--store-seconds"), storeLimits.seconds);
    storeLimits.listings = intOption(args, QStringLiteral("--store-listings"), int(storeLimits.listings));

    if (geteuid() == 0 &&
        !qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QLatin1String("--no-sandbox")))
        std::fprintf(
            stderr,
            "running as root: set QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox or the browser will not start\n");

    // A work folder of its own: database, data folder, settings and browser cache.
    QTemporaryDir work;
    if (!work.isValid())
        return 1;
    qputenv("QUORVANT_DB", work.filePath(QStringLiteral("dwz.db")).toUtf8());
    qputenv("XDG_DATA_HOME", work.filePath(QStringLiteral("data")).toUtf8());

    prepareApplication(true);
    BenchApplication app(argc, argv);
    onGuiThread = true;
    configureApplication();
    // Only after the application exists: the program's own files are found beside it.
    QDir::setCurrent(work.path());
    busySpans.attach(QAbstractEventDispatcher::instance());
    std::printf("load average at the start: %s\n", loadAverage().constData());
    std::printf("event dispatcher: %s\n", QAbstractEventDispatcher::instance()->metaObject()->className());

    SimSettings settings;
    const QString error = settings.parseArguments({QStringLiteral("--total"), QString::number(total)});
    if (!error.isEmpty()) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(error));
        return 1;
    }
    MapSimulator simulator(settings);
    const int port = simulator.start();
    if (port <= 0) {
        std::fprintf(stderr, "the simulator did not start\n");
        return 1;
    }
    ServiceEndpoints &endpoints = ServiceEndpoints::instance();
    endpoints.setOverrideForAll(QStringLiteral("http://127.0.0.1:%1").arg(port));
    // Sogou and Baidu both start at "/": the simulator tells them apart by host name.
    endpoints.setOverride(QStringLiteral("sogou"), QStringLiteral("http://localhost:%1").arg(port));
    AmapSettings::setOverride(QString::fromLatin1(simulatedAmapKey), QString());
    MessageBox::setHook([](MessageBox::Kind, const QString &text) {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    });

    // Once, as soon as the first window has loaded its first page.
    std::optional<bool> measurementWorks;
    const std::function<void()> checkMeasurement = [&measurementWorks] {
        if (!measurementWorks)
            measurementWorks = selfCheck();
    };

    const QStringList bigCities{QStringLiteral("广州市"), QStringLiteral("深圳市"), QStringLiteral("东莞市"),
                                QStringLiteral("佛山市")};
    const QStringList moreCities{QStringLiteral("杭州市"), QStringLiteral("南京市"), QStringLiteral("成都市"),
                                 QStringLiteral("武汉市")};
    const QString food = QStringLiteral("餐饮");
    const SourceRun all[] = {
        {'A', "AMap", {QStringLiteral("北京市")}, food, 0},
        {'B', "360", bigCities, food, 0},
        {'C', "Baidu", bigCities, food, 0},
        {'D', "Sogou", bigCities, food, 0},
        // At most 200 listings per search: more cities, so that the grid fills.
        {'E', "Tencent", bigCities + moreCities, food, 1},
        {'F', "Mapbar", bigCities, food, 0},
        {'G', "Tianditu", bigCities, food, 2},
    };

    const QString tencentKey = settings.tencentKeys.value(0);
    std::vector<SourceResult> results;
    if (!letters.isEmpty()) {
        TForm1 window;
        if (!openWindow(window))
            return 1;
        checkMeasurement();
        for (const SourceRun &source : all) {
            if (!letters.contains(QLatin1Char(source.letter)))
                continue;
            std::printf("running %c %s ...\n", source.letter, source.name);
            std::fflush(stdout);
            results.push_back(runSource(window, source, tencentKey, seconds, maxSeconds));
        }
    }
    const SourceRun *storeSource = std::find_if(std::begin(all), std::end(all), [&](const SourceRun &source) {
        return storeLetter == QString(QLatin1Char(source.letter));
    });
    std::vector<StoreCase> storeCases;
    if (!storeDelays.empty()) {
        if (storeSource == std::end(all)) {
            std::fprintf(stderr, "--store-source: no source %s\n", qPrintable(storeLetter));
            return 1;
        }
        if (!runStoreCases(*storeSource, storeDelays, storeLimits, tencentKey, checkMeasurement, storeCases))
            return 1;
    }
    checkMeasurement();
    simulator.stop();

    const bool allMet = results.empty() || printSourceResults(results, worstShown);
    const bool storeMet = storeCases.empty() || printStoreCases(storeCases, *storeSource, worstShown);
    if (!*measurementWorks)
        std::printf("\nthe measurement failed its self-check\n");
    std::printf("\nload average at the end: %s\n", loadAverage().constData());
    return allMet && storeMet && *measurementWorks ? 0 : 1;
}
