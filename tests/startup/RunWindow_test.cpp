#include "ListingRows.h"
#include "SimServer.h"
#include "TestWorkspace.h"
#include "run/RunController.h"
#include "sources/ServiceEndpoints.h"
#include "startup/CommandLine.h"
#include "startup/HeadlessRunner.h"
#include "startup/HeadlessSession.h"
#include "ui/MessageBox.h"
#include "ui/TForm1.h"

#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

// A run in the window as the user sees it: where the run stands, how much the
// store holds, how it ended, and a stopped run taken up again.
namespace {

constexpr int listingsPerSearch = 7; // offered; intake drops some

class RunWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sim.isRunning()) << qPrintable(sim.error());
        MessageBox::setHook([this](MessageBox::Kind, const QString &text) { messages.append(text); });
        MessageBox::setQuestionHook([this](const QString &text) {
            questions.append(text);
            return true;
        });
        ServiceEndpoints::instance().setOverride(QStringLiteral("tianditu"), sim.baseUrl());
        window = std::make_unique<TForm1>();
        ASSERT_TRUE(window->FormCreate());
        window->show();
        ASSERT_NE(window->browser(), nullptr);
        window->browser()->waitForFirstPage();
    }
    void TearDown() override {
        window.reset();
        ServiceEndpoints::instance().clearOverrides();
        MessageBox::setHook({});
        MessageBox::setQuestionHook({});
    }

    void fill(const QStringList &cities, const QStringList &keywords) {
        CommandLineOptions options;
        options.source = 7;
        options.cities = cities;
        options.keywords = keywords;
        window->fillInput(inputFromOptions(options));
    }

    QString text(const char *label) const {
        return window->centralWidget()->findChild<QLabel *>(QLatin1String(label))->text();
    }

    // Watches the window until the run ends; each label's texts in the order seen.
    void watchUntilTheEnd(int timeoutMs) {
        QElapsedTimer waited;
        waited.start();
        while (window->controller().isRunning() && waited.elapsed() < timeoutMs) {
            lookAtTheLabels();
            QTest::qWait(50);
        }
        // A last look at the stored count: the run may end between two looks.
        lookAtTheLabels({"storedLabel"});
    }
    void lookAtTheLabels(std::initializer_list<const char *> labels = {"searchLabel", "storedLabel"}) {
        for (const char *label : labels) {
            QStringList &seen = label[1] == 'e' ? searchTexts : storedTexts;
            const QString now = text(label);
            if (!now.isEmpty() && (seen.isEmpty() || seen.last() != now))
                seen.append(now);
        }
    }

    SimServer sim{{QStringLiteral("--total=%1").arg(listingsPerSearch)}};
    TestWorkspace workspace;
    QStringList messages;
    QStringList questions;
    QStringList searchTexts;
    QStringList storedTexts;
    std::unique_ptr<TForm1> window;
};

TEST_F(RunWindowTest, ProgressAndTheStoredCountFollowTheRunAndTheSummaryEndsIt) {
    fill({QStringLiteral("广州市"), QStringLiteral("深圳市")},
         {QStringLiteral("餐饮"), QStringLiteral("装修")});
    window->caijiClick();
    ASSERT_TRUE(window->controller().isRunning()) << messages.join('|').toStdString();
    watchUntilTheEnd(120000);
    ASSERT_FALSE(window->controller().isRunning()) << "the run did not end";

    EXPECT_EQ(searchTexts, (QStringList{"搜索 1/4：广州市 餐饮", "搜索 2/4：广州市 装修",
                                        "搜索 3/4：深圳市 餐饮", "搜索 4/4：深圳市 装修"}));
    ASSERT_GE(storedTexts.size(), 3) << storedTexts.join('|').toStdString();
    EXPECT_EQ(storedTexts.first(), "库中共 0 条");
    const qint64 stored = storedListingRows(workspace.databasePath()).size();
    EXPECT_GT(stored, 4);
    EXPECT_EQ(storedTexts.last(), QStringLiteral("库中共 %1 条").arg(stored));
    EXPECT_TRUE(
        text("summaryLabel").startsWith(QStringLiteral("已完成。完成搜索 4/4，入库 %1 条").arg(stored)))
        << text("summaryLabel").toStdString();
    const auto *bar = window->centralWidget()->findChild<QProgressBar *>(QStringLiteral("runProgress"));
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(RunWindowTest, AStoppedRunIsContinuedThroughTheQuestion) {
    fill({QStringLiteral("广州市"), QStringLiteral("深圳市")}, {QStringLiteral("餐饮")});
    window->caijiClick();
    RunController &run = window->controller();
    ASSERT_TRUE(QSignalSpy(&run, &RunController::searchFinished).wait(60000));
    window->stopBtnClick();
    const qint64 acceptedAtStop = run.intake().acceptedTotal();
    EXPECT_GT(acceptedAtStop, 0);
    EXPECT_TRUE(text("summaryLabel").contains("还有 1 项未完成")) << text("summaryLabel").toStdString();

    // The boxes now say something else: the stored run is what continues.
    fill({QStringLiteral("北京市")}, {QStringLiteral("酒店")});
    window->caijiClick();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0], "上次的采集还有 1 项未完成（数据源G，城市广州市、深圳市），继续上次的采集吗？");
    watchUntilTheEnd(60000);
    EXPECT_EQ(searchTexts, QStringList{"搜索 2/2：深圳市 餐饮"});
    const qint64 acceptedBeforeTheStop = acceptedAtStop;
    const qint64 stored = storedListingRows(workspace.databasePath()).size();
    EXPECT_EQ(stored, run.intake().acceptedTotal()) << "everything counted is stored, nothing twice";
    EXPECT_TRUE(text("summaryLabel")
                    .startsWith(QStringLiteral("已完成。完成搜索 2/2（本次 1），入库 %1 条")
                                    .arg(stored - acceptedBeforeTheStop)))
        << text("summaryLabel").toStdString();
}

} // namespace
