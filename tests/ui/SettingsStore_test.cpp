#include "TestWorkspace.h"
#include "store/DBconn.h"
#include "store/StoreAddress.h"
#include "ui/MessageBox.h"
#include "ui/TForm5.h"
#include "util/SavedSettings.h"

#include <QFile>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// The shared store's address is typed in 参数设置, kept under [store] url and
// chosen at the next start; a password never goes into app.ini.
TEST(SettingsStore, AnAddressIsKeptForTheNextStartAndAPasswordNever) {
    struct Case {
        const char *typed;
        bool saved;
    };
    const Case cases[] = {
        {"postgresql://quorvant@192.168.1.10/quorvant", true},
        {" postgres://quorvant@db.example.cn:5433/run?sslmode=require ", true},
        {"", true},
        {"/home/user/other.db", false},
        {"postgresql://quorvant:s3cret@db/quorvant", false},
        {"postgresql://quorvant@db/quorvant?password=s3cret", false},
    };
    for (const Case &c : cases) {
        TestWorkspace workspace;
        QStringList told;
        MessageBox::setHook([&told](MessageBox::Kind, const QString &text) { told.append(text); });
        const QString earlier = QStringLiteral("postgresql://earlier@db/quorvant");
        {
            TForm5 dialog;
            dialog.show();
            auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("storeUrlEdit"));
            ASSERT_NE(edit, nullptr);
            edit->setText(earlier);
            dialog.saveBtnClick();
            edit->setText(QString::fromUtf8(c.typed));
            dialog.show();
            dialog.saveBtnClick();
            EXPECT_EQ(dialog.isVisible(), !c.saved) << c.typed;
        }
        MessageBox::setHook({});
        const QString kept = readSavedSettings().storeUrl;
        if (c.saved) {
            EXPECT_TRUE(told.isEmpty()) << c.typed;
            EXPECT_EQ(kept, QString::fromUtf8(c.typed).trimmed());
            EXPECT_EQ(storeAddress(), kept.isEmpty() ? defaultDatabasePath() : kept);
        } else {
            ASSERT_EQ(told.size(), 1) << c.typed;
            EXPECT_FALSE(told.first().contains(QStringLiteral("s3cret")));
            EXPECT_EQ(kept, earlier) << "a refused address leaves the saved one";
        }
        QFile ini(workspace.filePath(QStringLiteral("app/app.ini")));
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        EXPECT_FALSE(ini.readAll().contains("s3cret")) << c.typed;
        EXPECT_EQ(TForm5().findChild<QLineEdit *>(QStringLiteral("storeUrlEdit"))->text(), kept)
            << "the dialog shows what is kept";
    }
}

} // namespace
