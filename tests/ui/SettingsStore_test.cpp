#include "PostgresServer.h"
#include "TestWorkspace.h"
#include "run/RunController.h"
#include "store/DBconn.h"
#include "store/ListingStore.h"
#include "store/PgRunStore.h"
#include "store/StoreAddress.h"
#include "ui/MessageBox.h"
#include "ui/TForm1.h"
#include "ui/TForm5.h"
#include "util/SavedSettings.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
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

// A window attached to a shared store shows where the shared run stands beside
// the stored count, and each instance's part in the tooltip.
TEST(SettingsStore, AWindowOnASharedStoreShowsTheSharedRun) {
    ASSERT_TRUE(PostgresServer::shared().error().isEmpty()) << qPrintable(PostgresServer::shared().error());
    const QString address = PostgresServer::shared().createDatabase();
    TestWorkspace workspace;
    chooseStoreAddress(address);
    PgRunStore other(address);
    other.initDB();
    other.addKeyword(5, {QStringLiteral("广州市@@@天河区@@@餐饮"), QStringLiteral("广州市@@@越秀区@@@餐饮")},
                     {});
    ASSERT_TRUE(takeNextKeyword(other));
    {
        ListingStore listings(other);
        StoredListing listing;
        listing.title = QStringLiteral("店A");
        listings.insert(listing);
        listings.flushFinishingSearch();
    }

    TForm1 window;
    QSignalSpy loaded(&window, &TForm1::storedListingsLoaded);
    ASSERT_TRUE(window.FormCreate());
    // The grid shows what the shared store holds, as it does for dwz.db.
    ASSERT_TRUE(loaded.count() > 0 || loaded.wait(20000));
    EXPECT_EQ(window.controller().grid().rowCount(), 1);
    auto *stored = window.centralWidget()->findChild<QLabel *>(QStringLiteral("storedLabel"));
    ASSERT_NE(stored, nullptr);
    // Read by the store's worker: it fills in when the answer comes.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return stored->text().endsWith(QStringLiteral("共享：完成 1 · 待采集 1 · 进行中 0 · 1 个实例"));
        },
        10000))
        << qPrintable(stored->text());
    EXPECT_TRUE(stored->toolTip().contains(
        QStringLiteral("实例 %1：完成搜索 1 项，采集 1 条").arg(other.instanceId())))
        << qPrintable(stored->toolTip());

    // Another instance takes the next search: the window follows without a run of its own.
    ASSERT_TRUE(takeNextKeyword(other));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return stored->text().contains(QStringLiteral("待采集 0 · 进行中 1")); }, 15000))
        << qPrintable(stored->text());
    chooseStoreAddress(QString());
}

} // namespace
