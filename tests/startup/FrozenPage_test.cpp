#include "HeadlessRun.h"
#include "SimServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

// A page that freezes its browser (a script of its own that never ends) has
// not found nothing: the search is asked again on a fresh page, and when the
// page stays frozen the run stops and says so, the searches kept for --resume.
namespace {

TEST(FrozenPage, IsAStallThatStopsTheRunNotASearchWithoutResults) {
    SimServer sim({QStringLiteral("--total=12"), QStringLiteral("--fault=mapbar=freeze")});
    ASSERT_TRUE(sim.isRunning()) << qPrintable(sim.error());
    HeadlessRun headless;
    const QString report = headless.dir.filePath(QStringLiteral("report.json"));
    headless.run({QStringLiteral("--source=F"), QStringLiteral("--service=mapbar=") + sim.baseUrl(),
                  QStringLiteral("--city=东莞市"), QStringLiteral("--keyword=餐饮"),
                  QStringLiteral("--keyword=装修"), QStringLiteral("--report=") + report},
                 180000);
    EXPECT_TRUE(headless.exitedNormally);
    EXPECT_EQ(headless.exitCode, 3) << qPrintable(headless.output.right(3000));
    EXPECT_EQ(headless.lines(QStringLiteral("[0] 已停止：图吧 页面没有响应（")), 1)
        << qPrintable(headless.output.right(3000));
    EXPECT_EQ(headless.lines(QStringLiteral("[0] 已完成")), 0);
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject summary = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(summary.value(QStringLiteral("searchesLeft")).toInt(), 2);
    EXPECT_TRUE(summary.value(QStringLiteral("emptySearches")).toArray().isEmpty());
}

} // namespace
