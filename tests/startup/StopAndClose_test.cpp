#include "ListingRows.h"
#include "SimServer.h"
#include "TestWorkspace.h"
#include "browser/HiddenBrowser.h"
#include "run/RunController.h"
#include "sources/ServiceEndpoints.h"
#include "sources/amap/AmapSettings.h"
#include "startup/CommandLine.h"
#include "startup/HeadlessSession.h"
#include "ui/MessageBox.h"
#include "ui/TForm1.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

// The user presses stop, or closes the window, at a random moment of a run.
// Neither may take a second, crash, or let a listing in afterwards; and every
// listing counted before is in ditudata.
namespace {

struct SourceCase {
    const char *name;
    int source;
    const char *service;
};

const SourceCase sourceCases[] = {
    {"Amap", 1, "amapApi"},    {"So360", 2, "so360"},   {"Baidu", 3, "baidu"},       {"Sogou", 4, "sogou"},
    {"Tencent", 5, "tencent"}, {"Mapbar", 6, "mapbar"}, {"Tianditu", 7, "tianditu"},
};

enum class Ending { Stop, Close };

struct StopCase {
    SourceCase source;
    Ending ending;
};

void PrintTo(const StopCase &c, std::ostream *out) {
    *out << c.source.name << (c.ending == Ending::Stop ? " stop" : " close");
}

constexpr qint64 longestPauseMs = 1000;

qint64 storedCount(const QString &databasePath) {
    return storedListingRows(databasePath).size();
}

class StopAndCloseTest : public ::testing::TestWithParam<StopCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(sim.isRunning()) << qPrintable(sim.error());
        MessageBox::setHook([](MessageBox::Kind, const QString &) {});
        const QString service = QLatin1String(GetParam().source.service);
        ServiceEndpoints::instance().setOverride(service, sim.baseUrlFor(service));
        AmapSettings::setOverride(QStringLiteral("QUORVANT-STOP-TEST-KEY"), QString());
        window = std::make_unique<TForm1>();
        window->setHeadless(true);
        ASSERT_TRUE(window->FormCreate());
    }
    void TearDown() override {
        window.reset();
        ServiceEndpoints::instance().clearOverrides();
        AmapSettings::setOverride(QString(), QString());
        MessageBox::setHook({});
    }

    void startRun() {
        CommandLineOptions options;
        options.source = GetParam().source.source;
        options.cities = {QStringLiteral("莱芜市"), QStringLiteral("鹤壁市")};
        options.keywords = {QStringLiteral("餐饮"), QStringLiteral("酒店")};
        // --key is the key of the run's source; Tianditu runs without one.
        if (options.source == sourceNumber(SourceId::Tencent))
            options.key = QString::fromLatin1(SimSettings::defaultTencentKey);
        window->fillInput(inputFromOptions(options));
        HiddenBrowser *browser = window->browser();
        ASSERT_NE(browser, nullptr);
        if (!browser->hasLoadedOnce())
            QSignalSpy(browser, &HiddenBrowser::loadEnded).wait(10000);
        window->caijiClick();
        ASSERT_TRUE(window->controller().isRunning());
    }

    SimServer sim{{QStringLiteral("--total=45")}};
    TestWorkspace workspace;
    std::unique_ptr<TForm1> window;
};

TEST_P(StopAndCloseTest, EndsAtOnceAndKeepsWhatWasCounted) {
    // A new moment every time; the seed is printed so a failure can be replayed.
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    const int momentMs = 300 + int(random.bounded(11700));
    SCOPED_TRACE(testing::Message() << "seed " << seed << ", ending after " << momentMs << " ms");

    startRun();
    QTest::qWait(momentMs);
    RunController &run = window->controller();

    QElapsedTimer elapsed;
    if (GetParam().ending == Ending::Stop) {
        elapsed.start();
        window->stopBtnClick();
        EXPECT_LT(elapsed.elapsed(), longestPauseMs);
        std::cout << "[ stop ] after " << momentMs << " ms: " << elapsed.elapsed() << " ms, "
                  << run.intake().acceptedTotal() << " listings" << std::endl;
        EXPECT_FALSE(window->controller().isRunning());
        const qint64 counted = run.intake().acceptedTotal();
        const int gridRows = run.grid().rowCount();
        // Workers and pages still in flight must not deliver anything now.
        QTest::qWait(3000);
        EXPECT_EQ(run.intake().acceptedTotal(), counted);
        EXPECT_EQ(run.grid().rowCount(), gridRows);
        run.store().flush();
        EXPECT_EQ(storedCount(workspace.databasePath()), counted);
    } else {
        const qint64 countedBefore = run.intake().acceptedTotal();
        elapsed.start();
        window->close();
        const qint64 counted = run.intake().acceptedTotal();
        window.reset();
        EXPECT_LT(elapsed.elapsed(), longestPauseMs);
        std::cout << "[ close ] after " << momentMs << " ms: " << elapsed.elapsed() << " ms, " << counted
                  << " listings" << std::endl;
        EXPECT_GE(counted, countedBefore);
        // Events still queued for the dead window must find nothing to crash on.
        QTest::qWait(1000);
        EXPECT_EQ(storedCount(workspace.databasePath()), counted);
    }
}

std::vector<StopCase> allCases() {
    std::vector<StopCase> cases;
    for (const SourceCase &source : sourceCases) {
        cases.push_back({source, Ending::Stop});
        cases.push_back({source, Ending::Close});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Sources, StopAndCloseTest, ::testing::ValuesIn(allCases()), [](const auto &info) {
    return std::string(info.param.source.name) + (info.param.ending == Ending::Stop ? "Stop" : "Close");
});

} // namespace
