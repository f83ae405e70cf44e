#include "../tools/MapSimProcess.h"
#include "BrowserFixture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QWebEngineCertificateError>

namespace {

using CertificatePolicy = BrowserFixture;

// Anyone on the path could feed the run through a page whose certificate is not
// trusted: such a page does not load.
TEST_F(CertificatePolicy, PageWithAnUntrustedCertificateIsRefused) {
    QTemporaryDir folder;
    const QString cert = folder.filePath("cert.pem");
    const QString key = folder.filePath("key.pem");
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                              "/CN=127.0.0.1", "-keyout", key, "-out", cert});
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
        GTEST_SKIP() << "openssl could not make a test certificate";
    MapSimProcess simulator({"--tls-cert", cert, "--tls-key", key});
    ASSERT_TRUE(simulator.isRunning());

    QString refusedUrl;
    QObject::connect(browser->page(), &QWebEnginePage::certificateError,
                     [&](const QWebEngineCertificateError &error) { refusedUrl = error.url().toString(); });
    const QString url = QStringLiteral("https://127.0.0.1:%1/_sim/echo").arg(simulator.port());
    EXPECT_FALSE(load(url));
    EXPECT_EQ(refusedUrl, url);
}

} // namespace
