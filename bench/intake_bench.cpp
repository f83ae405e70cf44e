// Cost of taking listings in and of queuing a large work list.
#include "RecordedIntakeOutput.h"
#include "collect/ListingTableModel.h"
#include "collect/ResultIntake.h"
#include "collect/RunState.h"
#include "store/DBconn.h"
#include "store/ListingStore.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QString phoneFor(int i) {
    return QStringLiteral("电话：13%1;020-%2").arg(100000000 + i, 9, 10, QLatin1Char('0')).arg(80000000 + i);
}

void addListing(ResultIntake &intake, int i) {
    intake.addRowToTable(QStringLiteral("测试餐厅%1号店").arg(i), phoneFor(i),
                         QStringLiteral("中山路%1号").arg(i), QStringLiteral("广州市"),
                         QStringLiteral("餐饮 "), QStringLiteral("113.%1").arg(i),
                         QStringLiteral("23.%1").arg(i), QStringLiteral("http://127.0.0.1/poi/%1").arg(i));
}

// Intake over a fresh dwz.db in a temporary folder.
struct IntakeRig {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("dwz.db"));
    bool ready = (DBconn(path).initDB(), true);
    RunState run;
    RecordedIntakeOutput view;
    ListingTableModel grid;
    ListingStore store{path};
    ResultIntake intake{run, view, grid, store};

    void fill(int from, int to) {
        for (int i = from; i < to; ++i)
            addListing(intake, i);
        intake.decideGathered();
        store.flush();
    }
};

// 20,000 new listings arrive in a run that already holds 5,000, duplicate test on.
void BM_Intake20kOnto5k(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        IntakeRig rig;
        rig.fill(0, 5000);
        state.ResumeTiming();
        rig.fill(5000, 25000);
        benchmark::DoNotOptimize(rig.view.counter);
    }
    state.SetItemsProcessed(state.iterations() * 20000);
}
BENCHMARK(BM_Intake20kOnto5k)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same 20,000 listings arriving twice: every second one is a duplicate.
void BM_IntakeDuplicates(benchmark::State &state) {
    IntakeRig rig;
    rig.fill(0, 20000);
    for (auto _ : state)
        rig.fill(0, 20000);
    state.SetItemsProcessed(state.iterations() * 20000);
}
BENCHMARK(BM_IntakeDuplicates)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AddKeyword30k(benchmark::State &state) {
    QStringList entries;
    for (int i = 0; i < 30000; ++i)
        entries.append(QStringLiteral("城市%1@@@区%2@@@餐饮").arg(i / 16).arg(i % 16));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        DBconn db(dir.filePath(QStringLiteral("dwz.db")));
        db.initDB();
        state.ResumeTiming();
        db.clearKeyword();
        db.addKeyword(3, entries, {QStringLiteral("店")});
    }
    state.SetItemsProcessed(state.iterations() * 30000);
}
BENCHMARK(BM_AddKeyword30k)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
