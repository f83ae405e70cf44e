#include "QtPrinters.h"
#include "browser/JqliteLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void writeFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(Jqlite, LinesAreJoinedWithoutBreaks) {
    QTemporaryDir dir;
    const std::pair<QByteArray, QString> cases[] = {
        {"a=1;\nb=2;\n", "a=1;b=2;"},
        {"a=1\nb=2", "a=1b=2"},
        {"a=1;\r\nb=2;\r\n", "a=1;b=2;"},
        {"/* note */\n!function(){}();", "/* note */!function(){}();"},
    };
    for (const auto &[bytes, joined] : cases) {
        const QString path = dir.filePath(QStringLiteral("jqlite"));
        writeFile(path, bytes);
        EXPECT_EQ(readJoinedLines(path), joined) << bytes.toStdString();
    }
    EXPECT_EQ(readJoinedLines(dir.filePath(QStringLiteral("missing"))), std::nullopt);
}

TEST(Jqlite, LibsFolderFirstThenWorkingFolderThenProgramFolder) {
    QTemporaryDir work;
    QTemporaryDir program;
    const QString inLibs = work.filePath(QStringLiteral("libs/jqlite"));
    const QString inWork = work.filePath(QStringLiteral("jqlite"));
    const QString inProgram = program.filePath(QStringLiteral("jqlite"));

    EXPECT_EQ(jqlitePath(work.path(), program.path()), QString());
    writeFile(inProgram, "p=1;");
    EXPECT_EQ(jqlitePath(work.path(), program.path()), inProgram);
    writeFile(inWork, "w=1;");
    EXPECT_EQ(jqlitePath(work.path(), program.path()), inWork);
    writeFile(inLibs, "l=1;");
    EXPECT_EQ(jqlitePath(work.path(), program.path()), inLibs);
    // A folder of that name is no library.
    QFile::remove(inLibs);
    QDir().mkpath(work.filePath(QStringLiteral("libs/jqlite")));
    EXPECT_EQ(jqlitePath(work.path(), program.path()), inWork);
}

TEST(Jqlite, ShippedLibraryIsBesideTheProgramAndSurvivesTheJoin) {
    const QString shipped = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("jqlite"));
    const std::optional<QString> joined = readJoinedLines(shipped);
    ASSERT_TRUE(joined.has_value()) << shipped.toStdString();
    // A line comment would swallow everything after it once the lines are joined.
    QFile file(shipped);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    while (!file.atEnd())
        EXPECT_FALSE(file.readLine().trimmed().startsWith("//"));
    EXPECT_TRUE(joined->contains(QStringLiteral("noConflict")));
}

} // namespace
