#include "places/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Points HOME and XDG_DATA_HOME into a scratch folder and puts them back afterwards.
class DataFolderResolution : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.isValid());
        savedHome = qgetenv("HOME");
        savedXdg = qgetenv("XDG_DATA_HOME");
        hadXdg = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        home = scratch.filePath("home");
        ASSERT_TRUE(QDir().mkpath(home));
        qputenv("HOME", QFile::encodeName(home));
    }
    void TearDown() override {
        qputenv("HOME", savedHome);
        if (hadXdg)
            qputenv("XDG_DATA_HOME", savedXdg);
        else
            qunsetenv("XDG_DATA_HOME");
    }

    QTemporaryDir scratch;
    QString home;
    QByteArray savedHome;
    QByteArray savedXdg;
    bool hadXdg = false;
};

TEST_F(DataFolderResolution, UsesXdgDataHomeWhenItIsAFolder) {
    const QString xdg = scratch.filePath("xdg");
    ASSERT_TRUE(QDir().mkdir(xdg));
    qputenv("XDG_DATA_HOME", QFile::encodeName(xdg));
    resolveDataFolder();
    EXPECT_EQ(dataFolder(), xdg + "/Quorvant");
    EXPECT_TRUE(QFileInfo(dataFolder()).isDir());
}

TEST_F(DataFolderResolution, FallsBackToLocalShareUnderHome) {
    const QString expected = home + "/.local/share/Quorvant";
    struct Case {
        const char *name;
        std::optional<QByteArray> xdg;
    };
    const Case cases[] = {
        {"unset", std::nullopt},
        {"empty", QByteArray()},
        {"relative", QByteArray("share")},
        {"missing folder", QFile::encodeName(scratch.filePath("nowhere"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.xdg)
            qputenv("XDG_DATA_HOME", *c.xdg);
        else
            qunsetenv("XDG_DATA_HOME");
        resolveDataFolder();
        EXPECT_EQ(dataFolder(), expected);
        EXPECT_TRUE(QFileInfo(expected).isDir());
    }
    EXPECT_FALSE(QFileInfo::exists(scratch.filePath("nowhere")));
}

TEST_F(DataFolderResolution, ASecondCallKeepsThePathAndTheFolderContents) {
    qputenv("XDG_DATA_HOME", QFile::encodeName(scratch.path()));
    resolveDataFolder();
    const QString first = dataFolder();
    QFile marker(first + "/marker");
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();

    resolveDataFolder();
    EXPECT_EQ(dataFolder(), first);
    EXPECT_TRUE(QFile::exists(first + "/marker"));
}

TEST_F(DataFolderResolution, AFolderThatCannotBeMadeIsNoError) {
    // A file where the folder should go: nothing can be created, nothing fails.
    qputenv("XDG_DATA_HOME", QFile::encodeName(scratch.path()));
    QFile blocker(scratch.filePath("Quorvant"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    resolveDataFolder();
    EXPECT_EQ(dataFolder(), scratch.filePath("Quorvant"));
    EXPECT_FALSE(QFileInfo(dataFolder()).isDir());
}

} // namespace
