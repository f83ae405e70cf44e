// The program's own cost of one Tianditu tick: read a 300-listing answer and take
// every listing in (phone split, filters, duplicate test, grid row, ditudata),
// against the 1000 ms between ticks. The network wait is not counted: it does not
// hold the GUI thread.
//   ./tianditu_bench --benchmark_counters_tabular=true
#include "FakeRunView.h"
#include "SimSettings.h"
#include "TiandituService.h"
#include "run/RunController.h"
#include "sources/tianditu/TOBJTian.h"
#include "sources/tianditu/TiandituPage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr double tickMs = 1000.0;

// Page `page` of a 300-listing query, as the simulator answers it.
QString answerBody(const QString &keyword, int page) {
    SimRequest request;
    request.path = QStringLiteral("/data/qpoi");
    request.query.addQueryItem(QStringLiteral("postStr"),
                               QStringLiteral("{\"keyWord\":\"广州市  %1 \",\"start\":%2,\"count\":300}")
                                   .arg(keyword)
                                   .arg(page * 300));
    request.query.addQueryItem(QStringLiteral("type"), QStringLiteral("query"));
    SimSettings settings;
    settings.total = 1000000;
    return QString::fromUtf8(TiandituService().answer(request, settings, false).body);
}

// Mean wall time per iteration in ms, and as a share of the tick.
void reportShareOfTick(benchmark::State &state, qint64 elapsedNs) {
    const double msPerTick = double(elapsedNs) / 1e6 / double(state.iterations());
    state.counters["ms_per_tick"] = msPerTick;
    state.counters["share_of_tick_%"] = msPerTick / tickMs * 100.0;
}

void BM_ParsePage(benchmark::State &state) {
    const QString body = answerBody(QStringLiteral("餐饮"), 0);
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state)
        benchmark::DoNotOptimize(parseTiandituPois(body));
    reportShareOfTick(state, clock.nsecsElapsed());
}
BENCHMARK(BM_ParsePage)->UseRealTime()->Unit(benchmark::kMillisecond);

// Parse and take in one fresh page per iteration; ditudata grows as in a run,
// so later pages meet a fuller duplicate index. Commits are included.
void BM_TickParseAndTakeIn(benchmark::State &state) {
    QTemporaryDir dir;
    FakeRunView view;
    FakePage page;
    RunController run(view, page, dir.filePath(QStringLiteral("dwz.db")));
    run.dbconn().initDB();
    RunState &s = run.state();
    s.currentCity = QStringLiteral("广州市");
    s.currentKeyword = QStringLiteral("餐饮");
    s.dataSourceLabel = QStringLiteral("数据源G");
    s.runActive = true;
    TOBJTian tian(run);
    QStringList bodies;
    for (int p = 0; p < 40; ++p)
        bodies.append(answerBody(QStringLiteral("餐饮"), p));
    int next = 0;
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        tian.takeInPage(readTiandituPoiPage(bodies.at(next++ % bodies.size())).pois);
        run.store().flush();
    }
    const qint64 elapsed = clock.nsecsElapsed();
    state.counters["accepted_total"] = double(run.intake().acceptedTotal());
    reportShareOfTick(state, elapsed);
}
BENCHMARK(BM_TickParseAndTakeIn)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
