#include "TestWorkspace.h"
#include "collect/SourceId.h"
#include "sources/amap/AmapSettings.h"
#include "store/DBconn.h"
#include "store/KeyUsage.h"
#include "store/SQLiteWrapper.h"
#include "ui/TForm5.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// The key-use text once the store's answer is in.
QString keyUsageAfterReading(TForm5 &dialog) {
    QSignalSpy shown(&dialog, &TForm5::keyUsageShown);
    dialog.refreshKeyUsage();
    EXPECT_TRUE(shown.count() > 0 || shown.wait(10000));
    return dialog.findChild<QLabel *>(QStringLiteral("keyUsageLabel"))->text();
}

// The keys of every keyed service are set in the dialog: what Save writes is
// what the run reads, the AMap security code is not shown while not edited,
// and today's use of each Tencent key is shown without the key itself.
TEST(SettingsKeys, SavesEveryServiceKeyAndShowsTodaysUse) {
    TestWorkspace workspace;
    DBconn(workspace.databasePath()).initDB();
    KeyUsageBook book(workspace.databasePath());
    book.record(sourceNumber(SourceId::Tencent), QStringLiteral("FIRST-KEY-000001"), 37, 1, true);
    book.record(sourceNumber(SourceId::Tencent), QStringLiteral("SECOND-KEY-00002"), 5, 0, false);

    {
        TForm5 dialog;
        dialog.setDatabasePath(workspace.databasePath());
        dialog.keyEdit()->setText(QStringLiteral("FIRST-KEY-000001, SECOND-KEY-00002"));
        dialog.amapKeyEdit()->setText(QStringLiteral(" amap-key-1 "));
        dialog.amapSecurityCodeEdit()->setText(QStringLiteral("secret-code"));
        dialog.tiandituKeyEdit()->setText(QStringLiteral("tk-1 tk-2"));
        EXPECT_EQ(dialog.amapSecurityCodeEdit()->echoMode(), QLineEdit::PasswordEchoOnEdit);
        const QString usage = keyUsageAfterReading(dialog);
        EXPECT_EQ(usage, QStringLiteral("今日 FIRS…：请求 37 次，被拒 1 次（今日已不可用）\n"
                                        "今日 SECO…：请求 5 次，被拒 0 次"));
        dialog.saveBtnClick();
    }
    EXPECT_EQ(AmapSettings::amapKey(), QStringLiteral("amap-key-1"));
    EXPECT_EQ(AmapSettings::amapSecurityCode(), QStringLiteral("secret-code"));
    TForm5 reopened;
    EXPECT_EQ(reopened.keyEdit()->text(), QStringLiteral("FIRST-KEY-000001, SECOND-KEY-00002"));
    EXPECT_EQ(reopened.amapKeyEdit()->text(), QStringLiteral("amap-key-1"));
    EXPECT_EQ(reopened.tiandituKeyEdit()->text(), QStringLiteral("tk-1 tk-2"));
}

// What the service stated a key has left today is shown beside our own count,
// also in a database whose key book was written before the service's figures
// were kept; a key it has said nothing of keeps the estimate's advice.
TEST(SettingsKeys, ShowsWhatTheServiceSaysAKeyHasLeftToday) {
    TestWorkspace workspace;
    DBconn(workspace.databasePath()).initDB();
    {
        TSQLiteDatabase db(workspace.databasePath());
        db.execSQL(QStringLiteral(
            "CREATE TABLE keyUsage (key_hash TEXT NOT NULL, day TEXT NOT NULL, ditu_type INTEGER NOT NULL, "
            "requests INTEGER NOT NULL DEFAULT 0, refusals INTEGER NOT NULL DEFAULT 0, "
            "refused_for_day INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (key_hash, day, ditu_type))"));
        db.execSQL(QStringLiteral("INSERT INTO keyUsage VALUES(?, ?, ?, 250, 0, 0)"),
                   {KeyUsageBook::keyHash(QStringLiteral("OLDER-KEY-000003")), KeyUsageBook::todayText(),
                    sourceNumber(SourceId::Tencent)});
    }
    const int tencent = sourceNumber(SourceId::Tencent);
    KeyUsageBook book(workspace.databasePath());
    const QString stated = QStringLiteral("STATED-KEY-00001");
    book.record(tencent, stated, KeyDayUse{3, 0, false, KeyAllowance{200, 36, 5}});
    // The last figure of the day counts; a record without one keeps it.
    book.record(tencent, stated, KeyDayUse{1, 0, false, KeyAllowance{200, 37, 5}});
    book.record(tencent, stated, 0, 0, false);

    TForm5 dialog;
    dialog.setDatabasePath(workspace.databasePath());
    dialog.keyEdit()->setText(stated + QStringLiteral(" OLDER-KEY-000003"));
    const QString usage = keyUsageAfterReading(dialog);
    const QStringList lines = usage.split(u'\n');
    ASSERT_EQ(lines.size(), 2) << usage.toStdString();
    EXPECT_EQ(lines[0],
              QStringLiteral("今日 STAT…：请求 4 次，被拒 0 次；腾讯告知今日还剩 163 次（已用 37/200）"));
    EXPECT_TRUE(
        lines[1].startsWith(QStringLiteral("今日 OLDE…：请求 250 次，被拒 0 次（已超过个人开发者每日约")))
        << lines[1].toStdString();
    EXPECT_TRUE(
        dialog.findChild<QLabel *>(QStringLiteral("Label10"))->text().contains(QStringLiteral("同一账号")));
}

} // namespace
