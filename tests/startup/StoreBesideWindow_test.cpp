#include "ListingRows.h"
#include "SimServer.h"
#include "TestWorkspace.h"
#include "browser/HiddenBrowser.h"
#include "run/RunController.h"
#include "sources/ServiceEndpoints.h"
#include "startup/CommandLine.h"
#include "startup/HeadlessSession.h"
#include "ui/MessageBox.h"
#include "ui/TForm1.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

// dwz.db as users treat it: the window keeps its connection open between runs
// while other programs open and close the same file — the sqlite3 tool reading
// a count, a second copy of Quorvant, an export in a terminal. None of them may
// take the window's write-ahead log from under it.
namespace {

class StoreBesideWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sim.isRunning()) << qPrintable(sim.error());
        MessageBox::setHook([this](MessageBox::Kind, const QString &text) { messages.append(text); });
        MessageBox::setQuestionHook([](const QString &) { return true; });
        ServiceEndpoints::instance().setOverride(QStringLiteral("tianditu"), sim.baseUrl());
        window = std::make_unique<TForm1>();
        ASSERT_TRUE(window->FormCreate());
        window->show();
        window->browser()->waitForFirstPage();
    }
    void TearDown() override {
        window.reset();
        ServiceEndpoints::instance().clearOverrides();
        MessageBox::setHook({});
        MessageBox::setQuestionHook({});
    }

    void startRun(const QStringList &cities) {
        CommandLineOptions options;
        options.source = 7;
        options.cities = cities;
        options.keywords = {QStringLiteral("餐饮")};
        window->fillInput(inputFromOptions(options));
        window->caijiClick();
        ASSERT_TRUE(window->controller().isRunning()) << messages.join('|').toStdString();
    }
    void waitForTheEnd() {
        QElapsedTimer waited;
        waited.start();
        while (window->controller().isRunning() && waited.elapsed() < 120000)
            QTest::qWait(50);
        ASSERT_FALSE(window->controller().isRunning()) << "the run did not end";
    }

    // Files of the database this process still has open although they are gone
    // from the folder: what another program deleted under the window.
    QStringList deletedStoreFiles() const {
        QStringList deleted;
        const QString store = QFileInfo(workspace.databasePath()).canonicalFilePath();
        for (const QString &fd :
             QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System | QDir::Files)) {
            char target[4096];
            const QByteArray link = QByteArrayLiteral("/proc/self/fd/") + fd.toLatin1();
            const ssize_t length = ::readlink(link.constData(), target, sizeof target - 1);
            if (length <= 0)
                continue;
            const QString file = QString::fromLocal8Bit(target, int(length));
            if (file.startsWith(store) && file.endsWith(QStringLiteral(" (deleted)")))
                deleted.append(file);
        }
        return deleted;
    }

    // A program of its own on the same file, run to its end.
    QString runBeside(const QString &program, const QStringList &arguments) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUORVANT_DB"), workspace.databasePath());
        env.insert(QStringLiteral("XDG_DATA_HOME"), workspace.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(workspace.path());
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
        return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError()).trimmed();
    }

    // The sqlite3 tool, a second copy of Quorvant and an export, each opening
    // and closing the file while the window holds it.
    void lookBesideTheWindow(const char *when) {
        SCOPED_TRACE(when);
        const QString count =
            runBeside(QStringLiteral("sqlite3"),
                      {workspace.databasePath(), QStringLiteral("select count(*) from ditudata")});
        bool isNumber = false;
        const qint64 stored = count.toLongLong(&isNumber);
        EXPECT_TRUE(isNumber) << count.toStdString();
        // A second copy opens the store, checks it can write, and ends at the empty boxes.
        runBeside(QStringLiteral(QUORVANT_EXE),
                  {QStringLiteral("--headless"), QStringLiteral("--keyword"), QStringLiteral("餐饮")});
        const QString exported = workspace.filePath(QStringLiteral("beside.csv"));
        QFile::remove(exported);
        runBeside(QStringLiteral(QUORVANT_EXE), {QStringLiteral("--export"), exported});
        EXPECT_EQ(QFileInfo::exists(exported), stored > 0) << "an empty store is not exported";
        EXPECT_TRUE(deletedStoreFiles().isEmpty()) << deletedStoreFiles().join(' ').toStdString();
    }

    void expectSoundAndComplete(const char *when) {
        SCOPED_TRACE(when);
        EXPECT_TRUE(deletedStoreFiles().isEmpty()) << deletedStoreFiles().join(' ').toStdString();
        EXPECT_EQ(runBeside(QStringLiteral("sqlite3"),
                            {workspace.databasePath(), QStringLiteral("pragma integrity_check")}),
                  QStringLiteral("ok"));
        EXPECT_EQ(storedListingRows(workspace.databasePath()).size(),
                  window->controller().intake().acceptedTotal())
            << "every listing the window counted is in the file";
        EXPECT_FALSE(window->controller().lastSummary().ending.startsWith(QStringLiteral("已停止：出错")))
            << window->controller().lastSummary().ending.toStdString();
    }

    SimServer sim{{QStringLiteral("--total=7")}};
    TestWorkspace workspace;
    QStringList messages;
    std::unique_ptr<TForm1> window;
};

TEST_F(StoreBesideWindowTest, OtherProgramsOnTheFileLeaveTheWindowsStoreWhole) {
    lookBesideTheWindow("before the first run");

    startRun({QStringLiteral("广州市"), QStringLiteral("深圳市")});
    ASSERT_TRUE(QSignalSpy(&window->controller(), &RunController::searchFinished).wait(60000));
    lookBesideTheWindow("during a run");
    waitForTheEnd();
    expectSoundAndComplete("first run");
    lookBesideTheWindow("after a run ended");

    startRun({QStringLiteral("北京市"), QStringLiteral("上海市"), QStringLiteral("天津市")});
    EXPECT_TRUE(deletedStoreFiles().isEmpty()) << "a run after the others looked";
    ASSERT_TRUE(QSignalSpy(&window->controller(), &RunController::searchFinished).wait(60000));
    window->stopBtnClick();
    lookBesideTheWindow("after a stop");

    window->caijiClick(); // the question is answered 是: the stopped run goes on
    ASSERT_TRUE(window->controller().isRunning()) << messages.join('|').toStdString();
    waitForTheEnd();
    expectSoundAndComplete("the continued run");
    EXPECT_TRUE(window->controller().lastSummary().completed);
}

} // namespace
