#include "BrowserFixture.h"

namespace {

// The AMap host page is a local file that runs the map service's remote script.
// Whatever runs in it may reach the service, but not the user's files.
class LocalFileAccess : public BrowserFixture {};

TEST_F(LocalFileAccess, TheHostPageCannotReadLocalFiles) {
    QFile secret(workspace.filePath(QStringLiteral("secret.txt")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("top secret");
    secret.close();
    QFile host(workspace.filePath(QStringLiteral("cef_300_percent.pak")));
    ASSERT_TRUE(host.open(QIODevice::WriteOnly));
    host.write("<!DOCTYPE html><html><body>host</body></html>");
    host.close();
    ASSERT_TRUE(load(QUrl::fromLocalFile(host.fileName()).toString()));
    EXPECT_EQ(evaluate(QStringLiteral("document.body.innerText")).toString(), QStringLiteral("host"));

    const QString read =
        QStringLiteral("(function () { try { var x = new XMLHttpRequest(); x.open('GET', '%1', false); "
                       "x.send(); return 'read:' + x.responseText; } catch (e) { return 'refused'; } })()")
            .arg(QUrl::fromLocalFile(secret.fileName()).toString());
    EXPECT_EQ(evaluate(read).toString(), QStringLiteral("refused"));

    // Nor the program's own files through the local scheme (dwz.db lies there).
    const QString readLocal = QString(read).replace(QUrl::fromLocalFile(secret.fileName()).toString(),
                                                    QStringLiteral("local:/jqlite"));
    EXPECT_EQ(evaluate(readLocal).toString(), QStringLiteral("refused"));
}

} // namespace
