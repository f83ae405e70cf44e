#include "util/IniSettings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// QSettings keeps what it read of a file for a while: every case writes a file of its own.
QString writeIni(const QTemporaryDir &dir, const QByteArray &text) {
    static int written = 0;
    const QString path = dir.filePath(QStringLiteral("app%1.ini").arg(++written));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    return path;
}

TEST(IniSettings, SectionsAndKeysAreFoundWithoutRegardToCase) {
    struct Case {
        const char *file;
        const char *asked;
        const char *value;
        const char *spelled;
    };
    const Case cases[] = {
        {"[A]\nquchongType=2\n", "A/quchongType", "2", "A/quchongType"},
        {"[a]\nquchongtype=2\n", "A/quchongType", "2", "a/quchongtype"},
        {"[SERVICES]\nAMAPKEY=k1\n", "services/amapKey", "k1", "SERVICES/AMAPKEY"},
        {"[B]\nqqKey=k1,k2\n", "B/qqkey", "k1,k2", "B/qqKey"}, // commas stay text
        {"[B]\nother=1\n", "B/qqKey", "", "B/qqKey"},          // absent: the asked spelling
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        const QSettings ini(writeIni(dir, c.file), QSettings::IniFormat);
        EXPECT_EQ(iniText(ini, QString::fromLatin1(c.asked)), QString::fromLatin1(c.value)) << c.file;
        EXPECT_EQ(iniKeyAsSpelled(ini, QString::fromLatin1(c.asked)), QString::fromLatin1(c.spelled))
            << c.file;
    }
}

TEST(IniSettings, AValueWrittenUnderTheFilesSpellingReplacesTheOldOne) {
    QTemporaryDir dir;
    const QString path = writeIni(dir, "[a]\nquchongtype=1\n");
    {
        QSettings ini(path, QSettings::IniFormat);
        ini.setValue(iniKeyAsSpelled(ini, QStringLiteral("A/quchongType")), 2);
    }
    const QSettings reread(path, QSettings::IniFormat);
    EXPECT_EQ(reread.allKeys(), QStringList{QStringLiteral("a/quchongtype")}) << "no second key beside it";
    EXPECT_EQ(iniText(reread, QStringLiteral("A/quchongType")), QStringLiteral("2"));
}

} // namespace
