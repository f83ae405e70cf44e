// Exports 100,000 collected listings to each format. Peak memory per format:
//   /usr/bin/time -v ./export_bench --benchmark_filter=Csv
#include "export/ListingExport.h"
#include "store/DBconn.h"
#include "store/SQLiteWrapper.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int listingCount = 100000;

// One dwz.db with listings shaped like a real run's, made once per process.
class CollectedListings {
public:
    static CollectedListings &instance() {
        static CollectedListings listings;
        return listings;
    }
    QString databasePath() const { return m_dir.filePath(QStringLiteral("dwz.db")); }
    QString outputPath(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

private:
    CollectedListings() {
        DBconn(databasePath()).initDB();
        TSQLiteDatabase db(databasePath());
        inTransaction(db, [&] {
            TSQLiteStatement insert(
                db.handle(),
                QStringLiteral("INSERT INTO ditudata(create_time,title,mobile,phone,qq,address,url,"
                               "city,keyword,datasource,x,y) VALUES(?,?,?,?,'',?,?,?,?,?,?,?)"));
            for (int n = 0; n < listingCount; ++n) {
                const QString tag = QString::number(n);
                insert.bind(
                    {QStringLiteral("2026-12-12 15:30:00"),
                     QStringLiteral("广州市天河区老王川菜馆（体育西路店）") + tag,
                     n % 3 ? QStringLiteral("138%1 139%1").arg(n, 8, 10, QLatin1Char('0')) : QString(),
                     n % 2 ? QStringLiteral("020-8%1").arg(n, 7, 10, QLatin1Char('0')) : QString(),
                     QStringLiteral("广东省广州市天河区体育西路") + tag + QStringLiteral("号，近地铁站"),
                     QStringLiteral("https://map.example/poi/B0FF") + tag, QStringLiteral("广州市"),
                     QStringLiteral("餐饮 "), QStringLiteral("数据源G"),
                     QString::number(113.2 + n * 1e-6, 'f', 6), QString::number(23.1 + n * 1e-6, 'f', 6)});
                insert.step();
            }
        });
    }
    QTemporaryDir m_dir;
};

void exportTo(benchmark::State &state, const char *fileName) {
    CollectedListings &listings = CollectedListings::instance();
    const QString path = listings.outputPath(fileName);
    for (auto _ : state) {
        const ExportResult result = exportListings(listings.databasePath(), path);
        if (!result.ok() || result.written != listingCount) {
            state.SkipWithError(result.error.toStdString().c_str());
            return;
        }
    }
    state.counters["listings/s"] =
        benchmark::Counter(double(listingCount) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["file_MB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
}

void Csv(benchmark::State &state) {
    exportTo(state, "listings.csv");
}
void Xlsx(benchmark::State &state) {
    exportTo(state, "listings.xlsx");
}
void VCard(benchmark::State &state) {
    exportTo(state, "listings.vcf");
}
void GeoJson(benchmark::State &state) {
    exportTo(state, "listings.geojson");
}

} // namespace

BENCHMARK(Csv)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Xlsx)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(VCard)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(GeoJson)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
