// The export buttons of a window whose store is a PostgreSQL database 120 ms
// away (60 ms each way through a delaying proxy): the click costs the window's
// thread no round trip, from the count through the file's name and the write
// of what waits to the file, and the file still holds every listing.

#include "LoopGaps.h"
#include "PgTestHelpers.h"
#include "PostgresServer.h"
#include "TcpProxy.h"
#include "TestWorkspace.h"
#include "run/RunController.h"
#include "store/PgConnection.h"
#include "store/PgRunStore.h"
#include "store/StoreAddress.h"
#include "ui/ExportCommand.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"
#include "ui/TForm1.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

constexpr int delayEachWayMs = 60;
constexpr int roundTripMs = 2 * delayEachWayMs;

class ExportSharedStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        PostgresServer &server = PostgresServer::shared();
        ASSERT_TRUE(server.error().isEmpty()) << qPrintable(server.error());
        nearby = server.createDatabase();
        PgRunStore(nearby).initDB();
        proxy = std::make_unique<TcpProxy>(server.tcpPort());
        ASSERT_TRUE(proxy->error().isEmpty()) << qPrintable(proxy->error());
        proxy->setDelay(delayEachWayMs);
        chooseStoreAddress(server.tcpAddress(databaseOf(nearby), proxy->port()));
        MessageBox::setHook([this](MessageBox::Kind, const QString &text) { messages.append(text); });
        MessageBox::setQuestionHook([this](const QString &text) {
            messages.append(text);
            return false;
        });
        window = std::make_unique<TForm1>();
        ASSERT_TRUE(window->FormCreate()) << messages.join('|').toStdString();
    }
    void TearDown() override {
        window.reset();
        chooseStoreAddress(QString());
        MessageBox::setHook({});
        MessageBox::setQuestionHook({});
    }

    void storeDirectly(const QStringList &titles) const {
        PgConnection db(nearby);
        for (const QString &title : titles)
            db.exec(
                QStringLiteral("INSERT INTO ditudata(create_time, title, mobile, address, city, keyword) "
                               "VALUES('2026-12-12 10:00:00', $1, '13900000000', '路', '北京市', '餐饮 ')"),
                {title});
    }
    // Listings handed to the intake as a page brings them, sent to the store
    // worker at once rather than after the intake's gathering.
    QStringList offer(int count) {
        QStringList titles;
        for (int i = 0; i < count; ++i) {
            titles.append(QStringLiteral("待写入的店%1").arg(i));
            window->controller().addRowToTable(titles.last(),
                                               QStringLiteral("1380000%1").arg(i, 4, 10, QLatin1Char('0')),
                                               QStringLiteral("路%1").arg(i), QStringLiteral("北京市"),
                                               QStringLiteral("餐饮 "), QString(), QString(), QString());
        }
        window->controller().intake().whenSettled([] {});
        return titles;
    }
    void clickCsvButton() {
        auto *button = window->centralWidget()->findChild<QPushButton *>(QStringLiteral("Button1"));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    TestWorkspace workspace;
    QString nearby; // the database without the proxy, for the test's own reads and writes
    std::unique_ptr<TcpProxy> proxy;
    QStringList messages;
    std::unique_ptr<TForm1> window;
};

TEST_F(ExportSharedStoreTest, TheClickHoldsTheWindowForNoRoundTripAndTheFileHoldsEveryListing) {
    const QStringList stored = {QStringLiteral("库中的店A"), QStringLiteral("库中的店B"),
                                QStringLiteral("库中的店C")};
    storeDirectly(stored);
    const QStringList waiting = offer(20);
    ASSERT_FALSE(window->controller().intake().settled()) << "the store worker decided the page already";

    const QString target = workspace.filePath(QStringLiteral("all.csv"));
    FileDialog::setNextFileName(target);
    QSignalSpy done(&window->exportCommand(), &ExportCommand::finished);
    LoopGaps gaps;
    gaps.start();
    clickCsvButton();
    ASSERT_TRUE(done.wait(60000)) << messages.join('|').toStdString();
    gaps.stop();
    std::printf("longest stretch of the window's thread from the click to the file: %.0f ms\n",
                gaps.longestMs());
    EXPECT_LT(gaps.longestMs(), roundTripMs) << "the window's thread waited for the store";

    EXPECT_FALSE(FileDialog::answerPending());
    EXPECT_EQ(done.first().at(0).value<ExportResult>().written, stored.size() + waiting.size());
    QFile csv(target);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(csv.readAll());
    for (const QString &title : stored + waiting)
        EXPECT_TRUE(text.contains(title)) << qPrintable(title);
    EXPECT_TRUE(
        QFileInfo(FileDialog::lastOfferedPath()).fileName().startsWith(QStringLiteral("北京市_餐饮_")))
        << qPrintable(FileDialog::lastOfferedPath());
    ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
    EXPECT_TRUE(messages[0].contains(QString::number(stored.size() + waiting.size())))
        << qPrintable(messages[0]);
}

// What cannot be written before the export keeps waiting, and the user is told
// instead of getting a file without it; once the store takes it, it is exported.
TEST_F(ExportSharedStoreTest, AListingThatCannotBeWrittenFirstIsToldAndNoFileIsWritten) {
    const QStringList waiting = offer(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->controller().intake().settled(); }, 20000));
    PgConnection(nearby).exec(
        QStringLiteral("ALTER TABLE ditudata ADD CONSTRAINT refused CHECK (false) NOT VALID"));
    messages.clear();

    const QString target = workspace.filePath(QStringLiteral("refused.csv"));
    FileDialog::setNextFileName(target);
    LoopGaps gaps;
    gaps.start();
    clickCsvButton();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return messages.filter(QStringLiteral("请稍后再导出")).size() == 1; }, 30000))
        << messages.join('|').toStdString();
    gaps.stop();
    std::printf("longest stretch of the window's thread from the click to the refusal: %.0f ms\n",
                gaps.longestMs());
    EXPECT_LT(gaps.longestMs(), roundTripMs) << "the window's thread waited for the store";
    EXPECT_TRUE(messages.filter(QStringLiteral("请稍后再导出"))[0].startsWith(
        QStringLiteral("有 1 条数据尚未写入数据库（")))
        << messages.join('|').toStdString();
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_FALSE(window->exportCommand().isBusy());

    PgConnection(nearby).exec(QStringLiteral("ALTER TABLE ditudata DROP CONSTRAINT refused"));
    FileDialog::setNextFileName(target);
    QSignalSpy done(&window->exportCommand(), &ExportCommand::finished);
    clickCsvButton();
    ASSERT_TRUE(done.wait(30000)) << messages.join('|').toStdString();
    EXPECT_EQ(done.first().at(0).value<ExportResult>().written, 1);
    EXPECT_EQ(pgRows(nearby, QStringLiteral("SELECT title FROM ditudata")), waiting);
}

// A click still being answered: a second click is not a second export, and an
// export given up or a window closed before the store answers leaves nothing.
TEST_F(ExportSharedStoreTest, AClickStillBeingAnsweredCanBeDroppedOrLeftByTheWindow) {
    storeDirectly({QStringLiteral("库中的店")});
    offer(5);
    const QString target = workspace.filePath(QStringLiteral("dropped.csv"));
    FileDialog::setNextFileName(target);
    clickCsvButton();
    ASSERT_TRUE(window->exportCommand().isBusy());
    clickCsvButton();
    window->exportCommand().cancel();
    EXPECT_FALSE(window->exportCommand().isBusy());
    QTest::qWait(20 * roundTripMs); // long enough for every answer of the store
    EXPECT_TRUE(FileDialog::answerPending()) << "a dropped export asked for its file";
    EXPECT_FALSE(QFile::exists(target));

    FileDialog::setNextFileName(workspace.filePath(QStringLiteral("once.csv")));
    QSignalSpy done(&window->exportCommand(), &ExportCommand::finished);
    clickCsvButton();
    clickCsvButton();
    ASSERT_TRUE(done.wait(30000)) << messages.join('|').toStdString();
    QTest::qWait(2 * roundTripMs);
    EXPECT_EQ(done.size(), 1) << "two clicks, one export";
    EXPECT_EQ(done.first().at(0).value<ExportResult>().written, 6);
    EXPECT_EQ(messages.size(), 1) << "the second click asked nothing: " << messages.join('|').toStdString();

    messages.clear();
    FileDialog::setNextFileName(workspace.filePath(QStringLiteral("closed.csv")));
    clickCsvButton();
    window.reset(); // the window goes, as when the user closes it
    QTest::qWait(10 * roundTripMs);
    EXPECT_FALSE(QFile::exists(workspace.filePath(QStringLiteral("closed.csv"))));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    // What is left for the next dialog is a cancel, not a file in a folder that goes.
    FileDialog::setNextFileName(QString());
}

} // namespace
