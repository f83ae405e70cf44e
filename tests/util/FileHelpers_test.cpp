#include "util/FileHelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(CreateDirIfMissing, CreatesOneLevelOnly) {
    QTemporaryDir root;
    const QString fresh = root.filePath(QStringLiteral("fresh"));
    EXPECT_TRUE(createDirIfMissing(fresh));
    EXPECT_TRUE(QFileInfo(fresh).isDir());
    EXPECT_FALSE(createDirIfMissing(fresh)) << "an existing folder is reported as not created";

    const QString deep = root.filePath(QStringLiteral("missing/child"));
    EXPECT_FALSE(createDirIfMissing(deep));
    EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("missing"))));

    const QString link = root.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(fresh, link));
    EXPECT_FALSE(createDirIfMissing(link)) << "a link to a folder counts as the folder";
}

TEST(SaveResourceToFile, FindsTheResourceWithoutRegardToCase) {
    QTemporaryDir root;
    const QString target = root.filePath(QStringLiteral("cityarea.txt"));
    ASSERT_TRUE(saveResourceToFile(QStringLiteral("cityarea"), QStringLiteral("prd"), target));
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    QFile resource(QStringLiteral(":/PRD/CITYAREA"));
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), resource.readAll());
}

TEST(SaveResourceToFile, ReportsFailureWithoutAFile) {
    QTemporaryDir root;
    EXPECT_FALSE(saveResourceToFile(QStringLiteral("nosuch"), QStringLiteral("prd"), root.filePath("a")));
    EXPECT_FALSE(
        saveResourceToFile(QStringLiteral("cityarea"), QStringLiteral("nosuch"), root.filePath("b")));
    EXPECT_FALSE(QFileInfo::exists(root.filePath("a")));
    EXPECT_FALSE(saveResourceToFile(QStringLiteral("cityarea"), QStringLiteral("prd"),
                                    root.filePath(QStringLiteral("no/folder/file"))));
}

} // namespace
