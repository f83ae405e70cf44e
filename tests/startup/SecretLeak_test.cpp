#include "HeadlessRun.h"
#include "SimServer.h"

#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

// Keys never leave the program: whatever way a request fails, the key it
// carried is in no line printed, no report and no file the run leaves behind
// (the database, the cache folder, the settings).
namespace {

struct LeakCase {
    const char *name;
    const char *source;  // --source
    const char *service; // the simulator's service, as --service names it
    const char *key;
    const char *fault;
    const char *told; // what the stop says, in part
};

class SecretLeakTest : public ::testing::TestWithParam<LeakCase> {};

// Every file under folder that holds text, with the names of those that hold it.
QStringList filesHolding(const QString &folder, const QByteArray &text) {
    QStringList found;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
            found.append(file.fileName());
    }
    return found;
}

TEST_P(SecretLeakTest, TheKeyIsInNoOutputAndNoFile) {
    const LeakCase c = GetParam();
    const QString key = QString::fromLatin1(c.key);
    SimServer sim({QStringLiteral("--key=") + key, QStringLiteral("--tianditu-key=") + key,
                   QStringLiteral("--fault=%1=%2").arg(QLatin1String(c.service), QLatin1String(c.fault))});
    ASSERT_TRUE(sim.isRunning()) << qPrintable(sim.error());
    HeadlessRun headless;
    const QString report = headless.dir.filePath(QStringLiteral("report.json"));
    headless.run({QStringLiteral("--source=") + QLatin1String(c.source),
                  QStringLiteral("--service=%1=%2").arg(QLatin1String(c.service), sim.baseUrl()),
                  QStringLiteral("--key=") + key, QStringLiteral("--city=东莞市"),
                  QStringLiteral("--keyword=餐饮"), QStringLiteral("--retry-pauses=0"),
                  QStringLiteral("--report=") + report});
    EXPECT_EQ(headless.exitCode, 3) << qPrintable(headless.output);
    EXPECT_TRUE(headless.output.contains(QString::fromUtf8(c.told))) << qPrintable(headless.output);
    EXPECT_TRUE(QFile::exists(report));
    EXPECT_FALSE(sim.requestLog().isEmpty());
    EXPECT_FALSE(headless.output.contains(key)) << qPrintable(headless.output);
    EXPECT_FALSE(headless.printed.contains(key)) << qPrintable(headless.printed);
    EXPECT_EQ(filesHolding(headless.dir.path(), key.toUtf8()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, SecretLeakTest,
    ::testing::Values(
        // Qt's error text names the whole address, key included.
        LeakCase{"tencentServerError", "E", "tencent", "LEAK-TENCENT-KEY-0500", "http500", "无法访问（"},
        LeakCase{"tencentConnectionCut", "E", "tencent", "LEAK-TENCENT-KEY-0DROP", "drop", "无法访问（"},
        // An answer larger than any the service gives is named as such.
        LeakCase{"tencentOversized", "E", "tencent", "LEAK-TENCENT-KEY-0HUGE", "huge:5", "回答超过"},
        // The refusal states the key's allowance: the summary, the report and the
        // key book hold it under the masked key and the hash only.
        LeakCase{"tencentUsedUp", "E", "tencent", "LEAK-TENCENT-KEY-0121", "status:121", "今日调用量已用完"},
        LeakCase{"tiandituServerError", "G", "tiandituApi", "LEAK-TIANDITU-KEY-0500", "http500",
                 "无法访问（"},
        LeakCase{"tiandituKeyRefused", "G", "tiandituApi", "LEAK-TIANDITU-KEY-0403", "http403",
                 "Key 不可用"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
