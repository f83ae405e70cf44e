#include "TestWorkspace.h"
#include "collect/SourceId.h"
#include "sources/amap/AmapSettings.h"
#include "store/DBconn.h"
#include "store/KeyUsage.h"
#include "ui/TForm5.h"

#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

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
        dialog.refreshKeyUsage();
        const QString usage = dialog.findChild<QLabel *>(QStringLiteral("keyUsageLabel"))->text();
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

} // namespace
