#include "PlacesFixtures.h"
#include "places/DivisionList.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray readBytes(const QString &path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void writeBytes(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The committed list must reach the program unchanged: a checkout that rewrote its
// line ends or its encoding would break every reader.
TEST(BundledDivisionList, IsTheGbkListWithCrLfLineEnds) {
    const QByteArray bytes = readBytes(committedDivisionFile());
    EXPECT_EQ(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(),
              "deecfb6305dbf99e97f6c002debd7531b6ca8fef2303b3562f8dd83e619b02c1");
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
}

TEST(BundledDivisionList, ReadsAsOneCodeAndNamePerLine) {
    const QStringList lines = committedDivisionLines();
    ASSERT_EQ(lines.size(), 3505);
    EXPECT_EQ(lines.first(), "110000 北京市");
    EXPECT_TRUE(lines.contains("310151 崇明区"));
    EXPECT_TRUE(lines.contains("500232 武隆县"));
    QString previousCode;
    for (const QString &line : lines) {
        ASSERT_EQ(line.indexOf(' '), 6) << line.toStdString();
        const QString code = line.left(6);
        EXPECT_GT(code, previousCode);
        EXPECT_FALSE(line.contains('\r'));
        previousCode = code;
    }
}

class DivisionFileWriting : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString path() const { return divisionFilePath(folder.path()); }
};

TEST_F(DivisionFileWriting, WritesABytewiseCopyOfTheResourceWhenMissing) {
    ASSERT_TRUE(folder.isValid());
    EXPECT_EQ(path(), folder.filePath("cityarea.txt"));
    EXPECT_TRUE(writeDivisionFileIfMissing(folder.path()));
    const QByteArray written = readBytes(path());
    EXPECT_EQ(written, readBytes(":/PRD/CITYAREA"));
    EXPECT_EQ(written, readBytes(committedDivisionFile()));
}

TEST_F(DivisionFileWriting, LeavesAnEditedFileInPlace) {
    const QByteArray edited("110000 北京市\r\n110101 东城区\r\n");
    writeBytes(path(), edited);
    EXPECT_FALSE(writeDivisionFileIfMissing(folder.path()));
    EXPECT_EQ(readBytes(path()), edited);
}

TEST_F(DivisionFileWriting, WritesAgainAfterTheFileWasDeleted) {
    ASSERT_TRUE(writeDivisionFileIfMissing(folder.path()));
    ASSERT_TRUE(QFile::remove(path()));
    EXPECT_TRUE(writeDivisionFileIfMissing(folder.path()));
    EXPECT_EQ(readBytes(path()), readBytes(committedDivisionFile()));
}

TEST_F(DivisionFileWriting, AFolderThatDoesNotExistIsNoError) {
    const QString missing = folder.filePath("not/there");
    EXPECT_FALSE(writeDivisionFileIfMissing(missing));
    EXPECT_FALSE(QFile::exists(divisionFilePath(missing)));
}

class DivisionLineReading : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString path() const { return folder.filePath("list.txt"); }
};

TEST_F(DivisionLineReading, DecodesGbkAndDropsEveryKindOfLineEnd) {
    // 北京市 and 东城区 in GBK; the last line has no line end.
    const QByteArray beijing("110000 \xb1\xb1\xbe\xa9\xca\xd0");
    const QByteArray dongcheng("110101 \xb6\xab\xb3\xc7\xc7\xf8");
    struct Case {
        const char *name;
        QByteArray bytes;
        QStringList expected;
    };
    const Case cases[] = {
        {"crlf", beijing + "\r\n" + dongcheng + "\r\n", {"110000 北京市", "110101 东城区"}},
        {"lf", beijing + "\n" + dongcheng + "\n", {"110000 北京市", "110101 东城区"}},
        {"cr", beijing + "\r" + dongcheng + "\r", {"110000 北京市", "110101 东城区"}},
        {"last line unterminated", beijing + "\r\n" + dongcheng, {"110000 北京市", "110101 东城区"}},
        {"empty line kept",
         beijing + "\r\n\r\n" + dongcheng + "\r\n",
         {"110000 北京市", "", "110101 东城区"}},
        {"empty file", QByteArray(), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path(), c.bytes);
        const std::optional<QStringList> lines = loadDivisionLines(path());
        ASSERT_TRUE(lines.has_value());
        EXPECT_EQ(*lines, c.expected);
    }
}

TEST_F(DivisionLineReading, AMissingFileIsReportedWithItsPath) {
    QString error;
    EXPECT_FALSE(loadDivisionLines(path(), &error).has_value());
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(path()))) << error.toStdString();
}

} // namespace
