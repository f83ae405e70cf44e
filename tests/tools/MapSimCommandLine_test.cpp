#include "MapSimProcess.h"
#include "SimClient.h"
#include "SimRequests.h"

#include <QJsonArray>
#include <QNetworkInterface>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

struct BadArguments {
    QStringList arguments;
    const char *mentions;
};

TEST(MapSimCommandLine, RejectsBadArgumentsWithExitStatusTwo) {
    const BadArguments cases[] = {
        {{QStringLiteral("--total"), QStringLiteral("many")}, "--total"},
        {{QStringLiteral("--fault"), QStringLiteral("tencent=explode")}, "explode"},
        {{QStringLiteral("--port")}, "needs a value"},
        {{QStringLiteral("--bogus"), QStringLiteral("1")}, "--bogus"},
        {{QStringLiteral("stray")}, "stray"},
        {{QStringLiteral("--tianditu-key-status"), QStringLiteral("SPENT=121")}, "--tianditu-key-status"},
        {{QStringLiteral("--fault"), QStringLiteral("tiandituApi=status:121")}, "status:121"},
    };
    for (const BadArguments &c : cases) {
        QProcess process;
        process.start(QStringLiteral(QUORVANT_MAPSIM_EXE), c.arguments);
        ASSERT_TRUE(process.waitForFinished(5000));
        EXPECT_EQ(process.exitCode(), 2) << c.mentions;
        EXPECT_TRUE(process.readAllStandardError().contains(c.mentions)) << c.mentions;
        EXPECT_TRUE(process.readAllStandardOutput().isEmpty()) << "no port line for a refused start";
    }
}

TEST(MapSimCommandLine, HelpListsTheOptions) {
    QProcess process;
    process.start(QStringLiteral(QUORVANT_MAPSIM_EXE), {QStringLiteral("--help")});
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitCode(), 0);
    const QByteArray help = process.readAllStandardOutput();
    for (const char *option :
         {"--port", "--total", "--total-for", "--amap-cap", "--key", "--key-status", "--tianditu-key",
          "--tianditu-key-status", "--broad", "tiandituApi", "--fault", "status:N", "infocode:N",
          "error:INFO", "keyscript", "verify", "changed", "/_sim/requests", "/_sim/verify"})
        EXPECT_TRUE(help.contains(option)) << option;
}

TEST(MapSimCommandLine, ListensOnTheChosenPortAndAcceptsTheChosenKey) {
    int port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    MapSimProcess simulator({QStringLiteral("--port"), QString::number(port), QStringLiteral("--key"),
                             QStringLiteral("MY-OWN-KEY-123"), QStringLiteral("--fault=tianditu=empty")});
    ASSERT_TRUE(simulator.isRunning());
    EXPECT_EQ(simulator.port(), port);
    SimClient client(simulator);
    const auto search = [](const QString &key) {
        return SimRequests::tencentSearch(QStringLiteral("酒店"), QStringLiteral("广州市"), key, 20, 1);
    };
    EXPECT_TRUE(
        client.get(search(QStringLiteral("MY-OWN-KEY-123"))).body.contains(QStringLiteral("query ok")));
    EXPECT_FALSE(client.get(search(SimRequests::tencentKey)).body.contains(QStringLiteral("query ok")));
    EXPECT_TRUE(client.getJson(SimRequests::tiandituQuery(QStringLiteral("广州市  酒店 "), 0, 300))
                    .value(QStringLiteral("pois"))
                    .toArray()
                    .isEmpty());
}

TEST(MapSimCommandLine, IsNotReachableFromOtherInterfaces) {
    QHostAddress outside;
    for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
        if (!address.isLoopback() && address.protocol() == QAbstractSocket::IPv4Protocol)
            outside = address;
    }
    if (outside.isNull())
        GTEST_SKIP() << "this machine has no non-loopback IPv4 address";
    MapSimProcess simulator;
    ASSERT_TRUE(simulator.isRunning());
    QTcpSocket socket;
    socket.connectToHost(outside, static_cast<quint16>(simulator.port()));
    EXPECT_FALSE(socket.waitForConnected(2000));
}

} // namespace
