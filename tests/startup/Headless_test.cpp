#include "TestWorkspace.h"
#include "store/DBconn.h"
#include "store/SQLiteWrapper.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

struct RunResult {
    int exitCode = -1;
    QString errorOutput;
};

// The program works in the workspace, with its database and data folder there.
void placeInWorkspace(QProcess &process, const TestWorkspace &workspace) {
    process.setWorkingDirectory(workspace.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUORVANT_DB"), workspace.databasePath());
    env.insert(QStringLiteral("XDG_DATA_HOME"), workspace.filePath(QStringLiteral("data")));
    process.setProcessEnvironment(env);
}

// Runs the real program without a window in the workspace.
RunResult runQuorvant(const TestWorkspace &workspace, const QStringList &arguments, int timeoutMs = 30000) {
    QProcess process;
    placeInWorkspace(process, workspace);
    process.start(QStringLiteral(QUORVANT_EXE), arguments);
    RunResult result;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    result.errorOutput = QString::fromUtf8(process.readAllStandardError());
    return result;
}

TEST(Headless, RefusedStartPrintsTheMessageAndExitsTwo) {
    TestWorkspace workspace;
    const struct {
        QStringList args;
        const char *message;
    } cases[] = {
        {{"--headless", "--keyword", "餐饮"}, "请选择城市或者输入城市"},
        {{"--headless", "--city", "北京市"}, "请输入关键词"},
        {{"--headless", "--source", "E", "--city", "北京", "--keyword", "餐饮", "--key", "short"},
         "腾讯地图需要一个key才能使用"},
    };
    for (const auto &c : cases) {
        const RunResult r = runQuorvant(workspace, c.args);
        EXPECT_EQ(r.exitCode, 2) << r.errorOutput.toStdString();
        EXPECT_TRUE(r.errorOutput.contains(QString::fromUtf8(c.message))) << r.errorOutput.toStdString();
    }
}

TEST(Headless, BadArgumentsExitOneWithAHint) {
    TestWorkspace workspace;
    const RunResult r = runQuorvant(workspace, {"--source", "Z"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.errorOutput.contains("--source")) << r.errorOutput.toStdString();
}

TEST(Headless, StartedRunQueuesItsWorkAndReportsStatus) {
    TestWorkspace workspace;
    // Stopped from outside after the start: a run without a driver never ends by itself.
    QProcess process;
    placeInWorkspace(process, workspace);
    process.setReadChannel(QProcess::StandardError);
    process.start(QStringLiteral(QUORVANT_EXE),
                  {"--headless", "--source", "C", "--city", "北京市", "--keyword", "餐饮", "--no-county"});
    QString output;
    while (!output.contains(QStringLiteral("正在采集：北京市 餐饮")) && process.waitForReadyRead(20000))
        output += QString::fromUtf8(process.readAllStandardError());
    process.kill();
    process.waitForFinished();
    EXPECT_TRUE(output.contains(QStringLiteral("[0] 初始化城市"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[0] 正在采集：北京市 餐饮"))) << output.toStdString();

    DBconn db(workspace.databasePath());
    const auto first = takeNextKeyword(db);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->value(0), QStringLiteral("北京市@@@东城区@@@餐饮"));
    EXPECT_EQ(first->value(1), "3");
}

TEST(Headless, ExportWithoutARunWritesWhatIsKept) {
    TestWorkspace workspace;
    DBconn(workspace.databasePath()).initDB();
    {
        TSQLiteDatabase db(workspace.databasePath());
        db.execSQL(
            QStringLiteral("INSERT INTO ditudata(create_time,title,mobile,phone,qq,address,url,city,keyword,"
                           "datasource,x,y) VALUES('2026-12-12 10:00:00','老王餐厅','13800138000','020-1','',"
                           "'某路','','广州市','餐饮 ','数据源G','113.1','23.1')"));
    }
    const QStringList files = {workspace.filePath(QStringLiteral("out.csv")),
                               workspace.filePath(QStringLiteral("out.xlsx")),
                               workspace.filePath(QStringLiteral("out.vcf"))};
    const RunResult r =
        runQuorvant(workspace, {"--export", files[0], "--export", files[1], "--export", files[2]});
    EXPECT_EQ(r.exitCode, 0) << r.errorOutput.toStdString();
    // Only the program's own lines: an export starts no browser (whose start-up
    // would print lines of its own and make a cache folder).
    QStringList expectedLines;
    for (const QString &file : files) {
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
        expectedLines.append(QStringLiteral("已导出 1 条数据到 ") + file);
    }
    EXPECT_EQ(r.errorOutput.split(u'\n', Qt::SkipEmptyParts), expectedLines);
    EXPECT_FALSE(QFile::exists(workspace.filePath(QStringLiteral("cache"))));
    QFile csvFile(files[0]);
    ASSERT_TRUE(csvFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(csvFile.readAll().contains(QStringLiteral("老王餐厅").toUtf8()));

    const RunResult missingFolder =
        runQuorvant(workspace, {"--export", workspace.filePath(QStringLiteral("no/such/folder/out.xlsx"))});
    EXPECT_EQ(missingFolder.exitCode, 1) << missingFolder.errorOutput.toStdString();
}

// A dwz.db a run could not write is found before anything starts, and said
// once, in Chinese, naming the file; the file stays as it was. Root writes
// through file modes, so as root the program runs as nobody.
TEST(Headless, ADatabaseThatCannotBeWrittenIsSaidOnceAtStart) {
    const bool root = ::geteuid() == 0;
    if (root && !QFile::exists(QStringLiteral("/usr/bin/setpriv")))
        GTEST_SKIP() << "as root, file modes bind only another user, and setpriv is missing";
    const struct {
        const char *name;
        QFileDevice::Permissions file;
        QFileDevice::Permissions folder;
    } cases[] = {
        {"read-only file", QFileDevice::ReadOwner | QFileDevice::ReadOther,
         QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
             QFileDevice::WriteOther | QFileDevice::ExeOther},
        {"read-only folder",
         QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther | QFileDevice::WriteOther,
         QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther},
    };
    for (const auto &c : cases) {
        QTemporaryDir base;
        const QString folder = base.filePath(QStringLiteral("data"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString database = folder + QStringLiteral("/dwz.db");
        DBconn(database).initDB();
        QFile file(database);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        QFile::setPermissions(base.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                               QFileDevice::ExeOther);
        ASSERT_TRUE(QFile::setPermissions(database, c.file));
        ASSERT_TRUE(QFile::setPermissions(folder, c.folder));

        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUORVANT_DB"), database);
        env.insert(QStringLiteral("HOME"), base.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), base.filePath(QStringLiteral("xdg")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), base.path());
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(base.path());
        const QStringList arguments{QStringLiteral("--headless"), QStringLiteral("--source=G"),
                                    QStringLiteral("--city=广州市"), QStringLiteral("--keyword=餐饮")};
        if (root)
            process.start(QStringLiteral("/usr/bin/setpriv"),
                          QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                      QStringLiteral("--clear-groups"), QStringLiteral(QUORVANT_EXE)} +
                              arguments);
        else
            process.start(QStringLiteral(QUORVANT_EXE), arguments);
        ASSERT_TRUE(process.waitForFinished(60000)) << c.name;
        const QString output = QString::fromUtf8(process.readAllStandardError());
        EXPECT_NE(process.exitCode(), 0) << c.name;
        EXPECT_EQ(output.count(QStringLiteral("数据库文件无法写入")), 1) << c.name << "\n"
                                                                         << output.toStdString();
        EXPECT_TRUE(output.contains(database)) << c.name;
        EXPECT_FALSE(output.contains(QStringLiteral("readonly")))
            << "no raw SQLite text: " << output.toStdString();

        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before) << c.name << ": the file was changed";
    }
}

} // namespace
