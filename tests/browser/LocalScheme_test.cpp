#include "BrowserFixture.h"
#include "browser/LocalScheme.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

namespace {

void writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(LocalSchemeTarget, OnlyExistingPathsInsideTheRoot) {
    QTemporaryDir outside;
    QTemporaryDir root;
    QDir(root.path()).mkpath("sub");
    writeFile(root.filePath("sub/page.html"), "<p>x</p>");
    writeFile(outside.filePath("secret.txt"), "secret");
    ASSERT_TRUE(QFile::link(outside.filePath("secret.txt"), root.filePath("link.txt")));
    const QString canonicalRoot = QFileInfo(root.path()).canonicalFilePath();

    const std::pair<QString, QString> cases[] = {
        {"/sub/page.html", canonicalRoot + "/sub/page.html"},
        {"sub/page.html", canonicalRoot + "/sub/page.html"},
        {"/sub/", canonicalRoot + "/sub"},
        {"/", canonicalRoot},
        {"/sub/../sub/page.html", ""},
        {"/../" + QFileInfo(outside.path()).fileName() + "/secret.txt", ""},
        {outside.filePath("secret.txt"), ""}, // an absolute path counts from the root
        {"/link.txt", ""},
        {"/sub/none.html", ""},
    };
    for (const auto &[path, target] : cases)
        EXPECT_EQ(localSchemeTarget(root.path(), path), target) << path.toStdString();
}

using LocalSchemePages = BrowserFixture;

TEST_F(LocalSchemePages, ServesFilesAndFoldersOfTheProgramFolderOnly) {
    QTemporaryDir served(QDir(QCoreApplication::applicationDirPath()).filePath("local-scheme-XXXXXX"));
    const QString folder = QFileInfo(served.path()).fileName();
    writeFile(served.filePath("page.html"), "<html><body><p id='t'>served</p></body></html>");

    ASSERT_TRUE(load("local:///" + folder + "/page.html"));
    EXPECT_EQ(evaluate("document.getElementById('t').textContent").toString(), "served");

    ASSERT_TRUE(load("local:///" + folder + "/"));
    EXPECT_EQ(
        evaluate("Array.from(document.querySelectorAll('a')).map(a => a.textContent).join()").toString(),
        "page.html");

    // Outside the program folder, or missing: the load fails.
    EXPECT_FALSE(load("local:///" + folder + "/none.html"));
    EXPECT_FALSE(load("local://" + QDir::rootPath() + "etc/hostname"));
    EXPECT_FALSE(load("local:///" + folder + "/%2e%2e/%2e%2e/etc/hostname"));
}

} // namespace
