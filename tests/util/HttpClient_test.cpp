#include "../tools/MapSimProcess.h"
#include "../tools/SimClient.h"

#include "util/Http.h"
#include "util/HttpClient.h"
#include "util/HttpProfile.h"
#include "util/UrlEncode.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString tencentKey = QStringLiteral("MAPSIM-TENCENT-KEY-0001");

// One simulator for the suite; each test starts from no faults and an empty log.
class HttpClientTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { simulator = std::make_unique<MapSimProcess>(); }
    static void TearDownTestSuite() { simulator.reset(); }

    void SetUp() override {
        ASSERT_TRUE(simulator->isRunning());
        control = std::make_unique<SimClient>(*simulator);
        ASSERT_TRUE(control->configure(QStringLiteral("clear-faults=1")));
        ASSERT_TRUE(control->clearLog());
    }

    static QString url(const QString &pathAndQuery) { return simulator->url(pathAndQuery); }
    QJsonObject echoHeaders(HttpClient &client) {
        const QString body = httpGetWithRetry(client, url(QStringLiteral("/_sim/echo")), 1);
        return QJsonDocument::fromJson(body.toUtf8()).object().value(QStringLiteral("headers")).toObject();
    }
    // A Tencent search that answers with listings unless a fault is set.
    static QString searchUrl() {
        return url(QStringLiteral("/ws/place/v1/search?keyword=x&boundary=region(a,0)&key=") + tencentKey);
    }

    static inline std::unique_ptr<MapSimProcess> simulator;
    std::unique_ptr<SimClient> control;
};

int closedPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort(); // free again once server is gone
}

TEST_F(HttpClientTest, SendsTheHeaderProfileAndNoRefererAtFirst) {
    HttpClient client;
    EXPECT_EQ(client.transferTimeoutMs(), 10000);
    const QJsonObject headers = echoHeaders(client);
    EXPECT_EQ(headers.value(QStringLiteral("accept")).toString(), QLatin1String(HttpProfile::accept));
    EXPECT_EQ(headers.value(QStringLiteral("accept-language")).toString(), QLatin1String("zh-cn"));
    EXPECT_EQ(headers.value(QStringLiteral("content-type")).toString(),
              QLatin1String("application/x-www-form-urlencoded"));
    EXPECT_EQ(headers.value(QStringLiteral("user-agent")).toString(), QLatin1String(HttpProfile::userAgent));
    EXPECT_FALSE(headers.contains(QStringLiteral("referer")));
    EXPECT_FALSE(headers.contains(QStringLiteral("cookie")));
    EXPECT_FALSE(echoHeaders(client).contains(QStringLiteral("cookie"))) << "the echo's cookie was kept";
}

TEST_F(HttpClientTest, RefererBecomesTheLastSuccessfulUrl) {
    HttpClient client;
    const QString first = url(QStringLiteral("/_sim/echo?first"));
    ASSERT_FALSE(httpGetWithRetry(client, first, 2).isEmpty());
    EXPECT_EQ(client.referer(), first);

    // A failed request leaves the Referer alone.
    EXPECT_TRUE(httpGetWithRetry(client, url(QStringLiteral("/missing")), 2).isEmpty());
    EXPECT_EQ(client.referer(), first);

    EXPECT_EQ(echoHeaders(client).value(QStringLiteral("referer")).toString(), first);
}

TEST_F(HttpClientTest, DecodesTheBodyAsUtf8) {
    HttpClient client;
    const QString body = httpGetWithRetry(client, url(QStringLiteral("/_sim/echo")), 1);
    EXPECT_EQ(QJsonDocument::fromJson(body.toUtf8()).object().value(QStringLiteral("text")).toString(),
              QStringLiteral("天地图·腾讯地图 ✓ 𠀀"));
    EXPECT_TRUE(body.contains(QStringLiteral("天地图")));
}

TEST_F(HttpClientTest, DoesNotFollowRedirects) {
    HttpClient client;
    const QString redirect =
        url(QStringLiteral("/_sim/redirect?to=") + QStringLiteral("/data/qpoi%3Fredirected"));
    const HttpResponse response = client.getBlocking(redirect);
    EXPECT_FALSE(response.ok);
    EXPECT_EQ(response.status, 302);
    EXPECT_TRUE(httpGetWithRetry(client, redirect, 2).isEmpty());
    EXPECT_TRUE(control->requestLog().isEmpty()) << "the redirect target was requested";
}

TEST_F(HttpClientTest, SendsAnEncodedUrlByteForByte) {
    const QString pathAndQuery = urlEncode(QStringLiteral(
        "/data/qpoi?postStr={\"keyWord\":\"广州市  餐饮 \",\"mapBound\":\"1,2\",\"start\":600}&type=query"));
    HttpClient client;
    ASSERT_FALSE(httpGetWithRetry(client, url(pathAndQuery), 2).isEmpty());
    EXPECT_EQ(control->requestLog(), QStringList{pathAndQuery});
}

struct RetryCase {
    const char *fault; // for /_sim/config
    int attempts;
    bool answered; // a body comes back
    int requestsSeen;
    // Qt sends a GET again by itself when the connection closes before the
    // answer is read, at most twice per request: a cut connection may show more.
    int requestsSeenAtMost = 0;
};

void PrintTo(const RetryCase &c, std::ostream *out) {
    *out << c.fault << ", " << c.attempts << " attempts";
}

class HttpRetryTest : public HttpClientTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(HttpRetryTest, TriesAtMostTheGivenNumberOfTimes) {
    const RetryCase &c = GetParam();
    ASSERT_TRUE(control->configure(QString::fromLatin1(c.fault)));
    HttpClient client;
    const QString body = httpGetWithRetry(client, searchUrl(), c.attempts);
    EXPECT_EQ(body.contains(QStringLiteral("query ok")), c.answered) << c.fault;
    EXPECT_EQ(body.isEmpty(), !c.answered) << c.fault;
    if (c.requestsSeenAtMost == 0) {
        EXPECT_EQ(control->requestLog().size(), c.requestsSeen) << c.fault;
    } else {
        EXPECT_GE(control->requestLog().size(), c.requestsSeen) << c.fault;
        EXPECT_LE(control->requestLog().size(), c.requestsSeenAtMost) << c.fault;
    }
    EXPECT_EQ(client.referer().isEmpty(), !c.answered) << c.fault;
}

INSTANTIATE_TEST_SUITE_P(Faults, HttpRetryTest,
                         ::testing::Values(RetryCase{"fault=tencent=none", 2, true, 1},
                                           RetryCase{"fault=tencent=http500:1", 2, true, 2},
                                           RetryCase{"fault=tencent=http500:1", 1, false, 1},
                                           RetryCase{"fault=tencent=http500", 2, false, 2},
                                           RetryCase{"fault=tencent=drop", 2, false, 2, 6}));

TEST_F(HttpClientTest, UnreachableServerGivesEmptyTextAfterTwoAttempts) {
    HttpClient client;
    const QString unreachable = QStringLiteral("http://127.0.0.1:%1/data/qpoi").arg(closedPort());
    EXPECT_TRUE(httpGetWithRetry(client, unreachable, 2).isEmpty());
    EXPECT_TRUE(client.referer().isEmpty());
}

TEST_F(HttpClientTest, GivesUpWhenNothingArrivesWithinTheTransferTimeout) {
    ASSERT_TRUE(control->configure(QStringLiteral("fault=tencent=delay:2000")));
    HttpClient client;
    client.setTransferTimeoutMs(300);
    QElapsedTimer elapsed;
    elapsed.start();
    const HttpResponse response = client.getBlocking(searchUrl());
    EXPECT_FALSE(response.ok);
    EXPECT_EQ(response.status, 0);
    EXPECT_LT(elapsed.elapsed(), 1500);

    client.setTransferTimeoutMs(4000);
    EXPECT_TRUE(client.getBlocking(searchUrl()).ok) << "a delay inside the timeout is waited for";
}

// A server that trickles its answer keeps the transfer time-out from ever
// firing; the deadline ends the request all the same.
TEST_F(HttpClientTest, ATrickledAnswerEndsAtTheDeadline) {
    ASSERT_TRUE(control->configure(QStringLiteral("fault=tencent=trickle:100")));
    HttpClient client;
    client.setDeadlineMs(1500);
    QElapsedTimer elapsed;
    elapsed.start();
    const HttpResponse response = client.getBlocking(searchUrl());
    EXPECT_FALSE(response.ok);
    EXPECT_TRUE(response.body.isEmpty()) << "a partial answer is no answer";
    EXPECT_TRUE(response.error.contains(QStringLiteral("1.5 秒内没有收到完整的回答"))) << response.error.toStdString();
    EXPECT_GE(elapsed.elapsed(), 1400);
    EXPECT_LT(elapsed.elapsed(), 4000);
}

qint64 residentKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// A 50 MB answer, sent without a length, is cut off at the size limit and
// never held in memory.
TEST_F(HttpClientTest, AHugeAnswerIsCutOffAndNotKept) {
    ASSERT_TRUE(control->configure(QStringLiteral("fault=tencent=huge:50")));
    const qint64 before = residentKilobytes();
    ASSERT_GT(before, 0);
    HttpClient client;
    const HttpResponse response = client.getBlocking(searchUrl());
    EXPECT_FALSE(response.ok);
    EXPECT_TRUE(response.body.isEmpty());
    EXPECT_TRUE(response.error.contains(QStringLiteral("回答超过"))) << response.error.toStdString();
    // Held whole, the answer would take 50 MB as bytes and 100 MB more as text
    // (144 MB more was measured); cut off, a few MB, more under the address
    // sanitizer, which keeps freed memory aside for a while.
    EXPECT_LT(residentKilobytes() - before, 60 * 1024);

    ASSERT_TRUE(control->configure(QStringLiteral("clear-faults=1")));
    EXPECT_TRUE(client.getBlocking(searchUrl()).ok) << "an answer of the usual size is taken";
}

TEST_F(HttpClientTest, CallbackFormKeepsTheEventLoopRunning) {
    ASSERT_TRUE(control->configure(QStringLiteral("fault=tencent=delay:400")));
    HttpClient client;
    int ticksWhileWaiting = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticksWhileWaiting; });
    ticker.start(20);

    QEventLoop loop;
    QString received;
    client.getWithRetry(searchUrl(), 2, [&](const QString &body) {
        received = body;
        loop.quit();
    });
    EXPECT_TRUE(client.hasPendingRequests());
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();

    EXPECT_TRUE(received.contains(QStringLiteral("query ok")));
    EXPECT_GT(ticksWhileWaiting, 5);
    EXPECT_EQ(client.referer(), searchUrl());
    EXPECT_FALSE(client.hasPendingRequests());
}

TEST_F(HttpClientTest, CancelledRequestsNeverCallBack) {
    ASSERT_TRUE(control->configure(QStringLiteral("fault=tencent=delay:300")));
    bool calledBack = false;
    HttpClient kept;
    kept.getWithRetry(searchUrl(), 2, [&](const QString &) { calledBack = true; });
    auto destroyed = std::make_unique<HttpClient>();
    destroyed->get(searchUrl(), [&](const HttpResponse &) { calledBack = true; });

    kept.abortAll();
    destroyed.reset();
    EXPECT_FALSE(kept.hasPendingRequests());
    QEventLoop loop;
    QTimer::singleShot(600, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_FALSE(calledBack);
}

TEST(HttpClientTls, RejectsACertificateTheSystemDoesNotTrust) {
    QTemporaryDir folder;
    const QString cert = folder.filePath(QStringLiteral("cert.pem"));
    const QString key = folder.filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                   QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert});
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
        GTEST_SKIP() << "openssl could not make a test certificate";

    MapSimProcess tlsSimulator({QStringLiteral("--tls-cert"), cert, QStringLiteral("--tls-key"), key});
    ASSERT_TRUE(tlsSimulator.isRunning());
    HttpClient client;
    const HttpResponse response =
        client.getBlocking(QStringLiteral("https://127.0.0.1:%1/_sim/echo").arg(tlsSimulator.port()));
    EXPECT_FALSE(response.ok);
    EXPECT_EQ(response.status, 0);
    EXPECT_TRUE(response.error.contains(QStringLiteral("SSL"), Qt::CaseInsensitive))
        << response.error.toStdString();
    // The same server answers a client that skips the check, so the failure
    // above is the certificate check and not a broken server.
    QNetworkAccessManager lenient;
    QNetworkReply *reply = lenient.get(
        QNetworkRequest(QUrl(QStringLiteral("https://127.0.0.1:%1/_sim/echo").arg(tlsSimulator.port()))));
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [reply] { reply->ignoreSslErrors(); });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(reply->error(), QNetworkReply::NoError) << reply->errorString().toStdString();
    delete reply;
}

TEST_F(HttpClientTest, WorksOnAWorkerThreadWithItsOwnClient) {
    QString body;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        HttpClient client;
        body = httpGetWithRetry(client, searchUrl(), 2);
    }));
    worker->start();
    ASSERT_TRUE(worker->wait(10000));
    EXPECT_TRUE(body.contains(QStringLiteral("query ok")));
}

} // namespace
