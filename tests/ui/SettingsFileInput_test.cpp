#include "TestWorkspace.h"
#include "sources/amap/AmapSettings.h"
#include "ui/MessageBox.h"
#include "ui/TForm5.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

void writeSettings(const TestWorkspace &workspace, const QByteArray &bytes) {
    QDir().mkpath(workspace.filePath(QStringLiteral("app")));
    QFile ini(workspace.filePath(QStringLiteral("app/app.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(bytes);
}

// app/app.ini as a user or a broken disk may leave it: the dialog starts with
// whatever can be read and the defaults for the rest.
TEST(SettingsFileInput, MalformedFilesGiveDefaultsOrThePlainText) {
    QByteArray binary;
    for (int i = 0; i < 4096; ++i)
        binary.append(char((i * 131 + 7) % 256));
    const QByteArray hugeKey = QByteArray("K").repeated(20000);
    const struct {
        const char *name;
        QByteArray bytes;
        bool phoneOnly;
        QString key;
    } cases[] = {
        {"binary garbage", binary, false, QString()},
        {"rule too large", "[A]\nquchongType=99999999999999999999999\n", false, QString()},
        {"rule not a number", "[A]\nquchongType=2.5abc\n[B]\nqqKey=ABCDE-12345\n", false, "ABCDE-12345"},
        {"rule as a list", "[A]\nquchongType=2,2\n", false, QString()},
        {"key with commas", "[B]\nqqKey=AB,CD,EF\n", false, "AB,CD,EF"},
        {"key of 20000 characters", "[B]\nqqKey=" + hugeKey + "\n", false, QString::fromLatin1(hugeKey)},
        {"rule of a megabyte", "[A]\nquchongType=" + QByteArray("2").repeated(1 << 20) + "\n", false,
         QString()},
        {"sections without keys", "[A]\n[B]\n=\n==\n[\n", false, QString()},
        {"rule two after garbage", binary.left(100) + "\n[A]\nquchongType=2\n", true, QString()},
    };
    for (const auto &c : cases) {
        TestWorkspace workspace;
        writeSettings(workspace, c.bytes);
        TForm5 dialog;
        EXPECT_EQ(dialog.radioButton4()->isChecked(), c.phoneOnly) << c.name;
        EXPECT_NE(dialog.radioButton3()->isChecked(), c.phoneOnly) << c.name;
        EXPECT_EQ(dialog.keyEdit()->text().trimmed().left(40), c.key.left(40)) << c.name;
        EXPECT_EQ(dialog.keyEdit()->text().trimmed().size(), c.key.size()) << c.name;
    }
}

// The settings folder's place is taken by a plain file: the defaults apply and
// Save says it cannot write instead of failing silently.
TEST(SettingsFileInput, AnAppFileInsteadOfTheFolderGivesDefaultsAndAClearSaveError) {
    TestWorkspace workspace;
    {
        QFile blocker(workspace.filePath(QStringLiteral("app")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.write("[B]\nqqKey=NOT-A-FOLDER\n");
    }
    QStringList errors;
    MessageBox::setHook([&](MessageBox::Kind, const QString &text) { errors.append(text); });
    TForm5 dialog;
    EXPECT_TRUE(dialog.radioButton3()->isChecked());
    EXPECT_TRUE(dialog.keyEdit()->text().isEmpty());
    AmapSettings::setSettingsFile(QString());
    EXPECT_TRUE(AmapSettings::amapKey().isEmpty());
    dialog.keyEdit()->setText(QStringLiteral("ABCDE-12345-FGHIJ"));
    dialog.show();
    dialog.saveBtnClick();
    MessageBox::setHook({});
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().startsWith(QStringLiteral("Unable to write to ")))
        << errors.first().toStdString();
    EXPECT_TRUE(dialog.isVisible());
    QFile blocker(workspace.filePath(QStringLiteral("app")));
    ASSERT_TRUE(blocker.open(QIODevice::ReadOnly));
    EXPECT_EQ(blocker.readAll(), "[B]\nqqKey=NOT-A-FOLDER\n") << "the file in the way is left alone";
}

} // namespace
