#include "HeadlessRun.h"
#include "SimServer.h"

#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

int closedPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort(); // free again once server is gone
}

QStringList reportLines(const HeadlessRun &check) {
    return check.printed.split(u'\n', Qt::SkipEmptyParts);
}

// Against the bundled simulator every source answers with listings; the
// user's own database is never touched by the check's searches.
TEST(SourceCheck, EverySimulatedSourceWorks) {
    HeadlessRun check;
    check.run({QStringLiteral("--check-sources"), QStringLiteral("--simulate")}, 600000);

    EXPECT_EQ(check.exitCode, 0) << qPrintable(check.output);
    const QStringList lines = reportLines(check);
    ASSERT_EQ(lines.size(), 7) << qPrintable(check.printed);
    const QStringList names = {QStringLiteral("A 高德地图"), QStringLiteral("B 360地图"),
                               QStringLiteral("C 百度地图"), QStringLiteral("D 搜狗地图"),
                               QStringLiteral("E 腾讯地图"), QStringLiteral("F 图吧"),
                               QStringLiteral("G 天地图")};
    // Tencent also says what its key has left today, as the service stated it.
    static const QRegularExpression works(QStringLiteral(
        "^(.+): works \\(([1-9]\\d*) listings\\)(; key \\S+…: \\d+ of \\d+ requests left today)?$"));
    for (int i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch match = works.match(lines[i]);
        ASSERT_TRUE(match.hasMatch()) << qPrintable(lines[i]);
        EXPECT_EQ(match.captured(1), names[i]);
        EXPECT_EQ(match.hasCaptured(3), names[i] == QStringLiteral("E 腾讯地图")) << qPrintable(lines[i]);
    }
    EXPECT_FALSE(QFile::exists(check.databasePath())) << "the check used the user's database";
}

// One service per way of failing, all in one check: each line names what went
// wrong, and the exit status says that not every source works.
TEST(SourceCheck, NamesTheOutcomeOfEachSource) {
    const QString key = QStringLiteral("CHECK-KEY-0001");
    SimServer sim(
        {QStringLiteral("--key=") + key, QStringLiteral("--key-status=") + key + QStringLiteral("=121"),
         QStringLiteral("--fault=amap=error:INVALID_USER_KEY"), QStringLiteral("--fault=so360=http403"),
         QStringLiteral("--fault=baidu=verify"), QStringLiteral("--fault=sogou=changed")});
    ASSERT_TRUE(sim.isRunning()) << qPrintable(sim.error());
    const QString nobody = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
    const QStringList services = {QStringLiteral("amapApi=") + sim.baseUrl(),
                                  QStringLiteral("amapWeb=") + sim.baseUrl(),
                                  QStringLiteral("so360=") + sim.baseUrl(),
                                  QStringLiteral("baidu=") + sim.baseUrl(),
                                  QStringLiteral("sogou=") + sim.baseUrlFor(QStringLiteral("sogou")),
                                  QStringLiteral("tencent=") + sim.baseUrl(),
                                  QStringLiteral("mapbar=") + nobody,
                                  QStringLiteral("tianditu=") + nobody};
    QStringList arguments{QStringLiteral("--check-sources"), QStringLiteral("--simulate"),
                          QStringLiteral("--key=") + key};
    for (const QString &service : services)
        arguments << QStringLiteral("--service=") + service;
    HeadlessRun check;
    check.run(arguments, 600000);

    EXPECT_EQ(check.exitCode, 3) << qPrintable(check.output);
    const QStringList lines = reportLines(check);
    ASSERT_EQ(lines.size(), 7) << qPrintable(check.printed);
    const QStringList expected = {
        QStringLiteral("A 高德地图: refused (Key 或安全密钥不可用（INVALID_USER_KEY）)"),
        QStringLiteral("B 360地图: refused (拒绝访问（HTTP 403）)"),
        QStringLiteral("C 百度地图: verification page"),
        QStringLiteral("D 搜狗地图: page changed (页面缺少采集所需的元素（"),
        QStringLiteral("E 腾讯地图: refused (Key 今日调用量已用完（状态 121）)"),
        QStringLiteral("F 图吧: unreachable (无法访问（"),
        QStringLiteral("G 天地图: unreachable (无法访问（"),
    };
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].startsWith(expected[i])) << qPrintable(lines[i]);
    EXPECT_EQ(check.lines(key), 0) << "a key was printed";
    EXPECT_FALSE(check.printed.contains(key));
}

} // namespace
