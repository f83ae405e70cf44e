#include "FakeRunView.h"
#include "RunControllerFixture.h"
#include "WorkListReader.h"
#include "run/RunController.h"
#include "store/KeyUsage.h"
#include "store/RunRecord.h"
#include "store/SQLiteWrapper.h"
#include "util/FileHelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using RunResumeTest = RunControllerFixture;

// Walks the run to its end as a source would, one listing per search except
// where told; returns "city|district|keyword" of every search taken.
QStringList walkToEnd(RunController &run, FakeRunView &view, const QStringList &emptyKeywords = {}) {
    QStringList searched;
    while (view.stopEnabled && searched.size() < 100) {
        const RunState &s = run.state();
        searched.append(s.currentCity + u'|' + s.currentDistrict + u'|' + s.currentKeyword);
        if (!emptyKeywords.contains(s.currentKeyword))
            run.addRowToTable(s.currentCity + s.currentKeyword + QStringLiteral("店"), "13800138000", "路",
                              s.currentCity, s.currentKeyword, "", "", "");
        run.commonCompletedQuery();
    }
    return searched;
}

TEST_F(RunResumeTest, AStoppedRunIsTakenUpWhereItStoppedWithItsOwnParameters) {
    view.optContactOnly = true;
    view.exclude = QStringLiteral("分店");
    start(7, "北京市\n上海市", "餐饮\n装修");
    stopTimer();
    run.addRowToTable("北京市餐饮店", "13800138000", "路", "北京市", "餐饮", "", "", "");
    run.commonCompletedQuery();
    run.addRowToTable("北京市装修店", "13800138000", "路", "北京市", "装修", "", "", "");
    run.stopBtnClick(); // in the middle of the second search
    ASSERT_TRUE(view.summary);
    EXPECT_EQ(view.summary->searchesDone, 1);
    EXPECT_EQ(view.summary->searchesLeft, 3);
    EXPECT_FALSE(view.summary->completed);

    // The program starts again with other boxes and options.
    FakeRunView again;
    again.source = 3;
    again.cityText = QStringLiteral("广州市");
    again.keywordText = QStringLiteral("酒店");
    again.resumeAnswer = true;
    RunController resumed(again, page, path);
    // Keys given for "the run's source" (--key) go to the stored source, not
    // to the one the boxes would have.
    RunInput input = again.input();
    input.keysForRunSource = QStringList{QStringLiteral("RESUMED-RUN-KEY-01")};
    resumed.caijiClick(input);
    resumed.timer().stop();
    EXPECT_EQ(resumed.sourceKeys(), QStringList{QStringLiteral("RESUMED-RUN-KEY-01")});
    ASSERT_EQ(again.questions.size(), 1);
    EXPECT_EQ(again.questions[0],
              "上次的采集还有 3 项未完成（数据源G，城市北京市、上海市），继续上次的采集吗？");
    ASSERT_TRUE(again.applied);
    EXPECT_EQ(again.applied->source, SourceId::Tianditu);
    EXPECT_TRUE(again.optContactOnly) << "the stored options come back into the window";
    EXPECT_EQ(resumed.state().excludeList, QStringList{"分店"});
    EXPECT_EQ(again.lastProgress.searchIndex, 2);
    EXPECT_EQ(again.lastProgress.searchTotal, 4);

    // The interrupted search is done again from its start; its listing found
    // before the stop is a duplicate now, not a second row.
    const QStringList searched = walkToEnd(resumed, again);
    EXPECT_EQ(searched, (QStringList{"北京市||装修", "上海市||餐饮", "上海市||装修"}));
    EXPECT_EQ(again.panels[0], "已完成");
    ASSERT_TRUE(again.summary);
    EXPECT_TRUE(again.summary->completed);
    EXPECT_EQ(again.summary->searchesDone, 4) << "the whole work list, as the bar counts it";
    EXPECT_EQ(again.summary->searchesThisRun, 3);
    EXPECT_EQ(stored().size(), 4) << stored().join(' ').toStdString();
    EXPECT_TRUE(queuedEntries(path).isEmpty());
}

TEST_F(RunResumeTest, DecliningStartsAfreshFromTheBoxes) {
    start(7, "北京市\n上海市", "餐饮");
    run.stopBtnClick();
    view.resumeAnswer = false;
    start(7, "天津市", "装修");
    EXPECT_EQ(view.questions,
              (QStringList{"上次的采集还有 2 项未完成（数据源G，城市北京市、上海市），继续上次的采集吗？",
                           "放弃上次未完成的 2 项搜索？"}))
        << "the searches are given up only when the user says so in words";
    EXPECT_EQ(run.state().currentCity, "天津市");
    EXPECT_TRUE(queuedEntries(path).isEmpty()) << "the old work list is gone";
    run.stopBtnClick();
    // A run that ended by itself leaves nothing to ask about.
    view.questions.clear();
    start(7, "天津市", "装修");
    walkToEnd(run, view);
    start(7, "天津市", "装修");
    EXPECT_EQ(view.questions.size(), 2) << "only the stopped run is offered";
}

// Whatever question of a start is answered with 取消 — the continue question
// closed, its "give the searches up?" declined, the key allowance, an unknown
// city — the unfinished run stays as it was and is offered again.
TEST_F(RunResumeTest, AStartGivenUpChangesNothing) {
    start(7, "北京市\n上海市\n广州市", "餐饮");
    run.commonCompletedQuery();
    run.stopBtnClick();
    const QStringList unfinished = queuedEntries(path);
    ASSERT_EQ(unfinished.size(), 2);
    const std::optional<RunParameters> parameters = loadRunParameters(path);
    ASSERT_TRUE(parameters);
    KeyUsageBook(path).record(5, QStringLiteral("ABCDE-FGHIJ-KLMNO-PQRST-UVWXY-Z1234"), 195, 0, false);

    struct Case {
        const char *what;
        bool notNow;  // the continue question closed (Esc)
        bool discard; // "放弃上次未完成的 N 项搜索？"
        int source;
        const char *cities; // an unknown one brings its question
    } cases[] = {
        {"Esc at the continue question", true, false, 7, "天津市"},
        {"否, then 否 to giving the searches up", false, false, 7, "天津市"},
        {"否, 是, then 取消 at the key allowance", false, true, 5, "北京市"},
        {"否, 是, then 取消 at the unknown city", false, true, 7, "酒店"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        view.questions.clear();
        view.warnings.clear();
        view.resumeAnswer = false;
        view.notNow = c.notNow;
        view.discardAnswer = c.discard;
        view.continueAnswer = false;
        view.key = QStringLiteral("ABCDE-FGHIJ-KLMNO-PQRST-UVWXY-Z1234");
        start(c.source, QString::fromUtf8(c.cities), "装修");
        EXPECT_FALSE(run.isRunning());
        EXPECT_EQ(view.caption, "开始采集");
        EXPECT_EQ(queuedEntries(path), unfinished);
        EXPECT_EQ(loadRunParameters(path), parameters);
        EXPECT_EQ(view.questions.size(), c.notNow ? 1 : 2);
        EXPECT_EQ(view.warnings.size(), c.discard ? 1 : 0);
    }
    view.notNow = false;
    view.resumeAnswer = true;
    start(7, "天津市", "装修");
    ASSERT_TRUE(run.isRunning()) << "the unfinished run is offered again";
    EXPECT_EQ(run.state().currentCity, "上海市");
    run.stopBtnClick();
}

// A second copy on a database in use is told so before anything else, and is
// never offered the run the first copy is doing.
TEST_F(RunResumeTest, ASecondCopyHearsFirstThatTheDatabaseIsInUse) {
    start(7, "北京市\n上海市\n广州市", "餐饮");
    run.stopBtnClick();
    view.resumeAnswer = true;
    start(7, "天津市", "装修");
    ASSERT_TRUE(run.isRunning());

    FakeRunView otherView;
    otherView.source = 7;
    otherView.cityText = QStringLiteral("天津市");
    otherView.keywordText = QStringLiteral("装修");
    otherView.resumeAnswer = true;
    RunController other(otherView, page, path);
    other.caijiClick(otherView.input());
    EXPECT_FALSE(other.isRunning());
    EXPECT_TRUE(otherView.questions.isEmpty()) << otherView.questions.join('|').toStdString();
    ASSERT_EQ(otherView.messages.size(), 1);
    EXPECT_TRUE(otherView.messages[0].startsWith("另一个 Quorvant 正在使用同一个数据库文件"));
    EXPECT_TRUE(
        otherView.messages[0].contains(QStringLiteral("进程 %1").arg(QCoreApplication::applicationPid())))
        << otherView.messages[0].toStdString();
    run.stopBtnClick();
}

TEST_F(RunResumeTest, ARefusedSearchIsTheFirstOneTakenUp) {
    start(7, "北京市\n上海市", "餐饮");
    run.commonCompletedQuery();
    run.stopRefused(
        {SourceId::Tianditu, RefusalKind::KeyExhausted, QStringLiteral("Key 今日调用量已用完"), QString()});
    EXPECT_EQ(queuedEntries(path), QStringList{"上海市@@@@@@餐饮"});
    view.resumeAnswer = true;
    run.caijiClick(view.input());
    EXPECT_EQ(run.state().currentCity, "上海市");
    EXPECT_EQ(view.lastProgress.searchIndex, 2);
}

TEST_F(RunResumeTest, AnErrorStopsTheRunOnceAndKeepsItsSearch) {
    start(7, "北京市\n上海市", "餐饮");
    QSignalSpy errors(&run, &RunController::errorOccurred);
    const bool ok = run.guarded([] { throw std::runtime_error("disk I/O error"); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(errors.size(), 1);
    EXPECT_FALSE(view.stopEnabled);
    EXPECT_FALSE(run.timer().isActive()) << "no tick runs behind the message";
    EXPECT_EQ(view.panels[0], "已停止：出错：disk I/O error");
    EXPECT_EQ(run.lastError(), "disk I/O error");
    EXPECT_EQ(queuedEntries(path), (QStringList{"北京市@@@@@@餐饮", "上海市@@@@@@餐饮"}));
    ASSERT_TRUE(view.summary);
    EXPECT_FALSE(view.summary->completed);
}

TEST_F(RunResumeTest, AFileThatCannotBeWrittenStopsTheRunOnceAndLosesNothing) {
    start(7, "北京市\n上海市", "餐饮");
    stopTimer();
    // A trigger stands in for a full disk.
    TSQLiteDatabase(path).execSQL(QStringLiteral(
        "CREATE TRIGGER diskFull BEFORE INSERT ON ditudata BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
    QSignalSpy errors(&run, &RunController::errorOccurred);
    run.addRowToTable("店", "13800138000", "路", "北京市", "餐饮", "", "", "");
    ASSERT_TRUE(errors.wait(5000));
    EXPECT_FALSE(view.stopEnabled);
    EXPECT_TRUE(view.panels[0].startsWith("已停止：出错：无法写入数据库")) << view.panels[0].toStdString();
    EXPECT_EQ(run.store().pendingCount(), 1);
    EXPECT_EQ(queuedEntries(path).value(0), "北京市@@@@@@餐饮") << "the search waits to be done again";

    // The store keeps trying; the user is not told again and again.
    QTest::qWait(ListingStore::retryDelayMs + 500);
    EXPECT_EQ(errors.size(), 1);
    TSQLiteDatabase(path).execSQL(QStringLiteral("DROP TRIGGER diskFull"));
    QTest::qWait(ListingStore::retryDelayMs + 500);
    EXPECT_EQ(run.store().pendingCount(), 0);
    EXPECT_EQ(stored().size(), 1);
}

TEST_F(RunResumeTest, AStopWithListingsThatCannotBeWrittenIsNoCleanEnd) {
    start(7, "北京市", "餐饮");
    stopTimer();
    TSQLiteDatabase(path).execSQL(QStringLiteral(
        "CREATE TRIGGER diskFull BEFORE INSERT ON ditudata BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
    QSignalSpy errors(&run, &RunController::errorOccurred);
    run.addRowToTable("店", "13800138000", "路", "北京市", "餐饮", "", "", "");
    run.stopBtnClick(); // before the listing's write was even tried
    EXPECT_EQ(errors.size(), 1);
    EXPECT_TRUE(view.panels[0].startsWith("已停止：出错：有 1 条数据尚未写入数据库"))
        << view.panels[0].toStdString();
    ASSERT_TRUE(view.summary);
    EXPECT_FALSE(view.summary->completed);
    EXPECT_EQ(view.summary->accepted, 0) << "the summary counts what the store holds, not what waits";
    EXPECT_FALSE(run.lastError().isEmpty());
}

TEST_F(RunResumeTest, EveryStartMessageComesBeforeTheTimer) {
    QFile::remove(divisionFile());
    run.setDivisionFile(filePath(QStringLiteral("missing/cityarea.txt")));
    bool timerRanDuringAMessage = false;
    view.onMessage = [&](const QString &) {
        timerRanDuringAMessage |= run.timer().isActive();
    };
    start(3, "北京市", "餐饮");
    EXPECT_EQ(view.messages.size(), 1) << "the unreadable division list is told";
    EXPECT_FALSE(timerRanDuringAMessage);
    EXPECT_TRUE(run.timer().isActive());
}

// The lock belongs to the file, not to the path's spelling: a second program
// is refused however it reaches the database.
TEST_F(RunResumeTest, ASecondProgramOnTheSameFileCannotStartOrClearDuringARun) {
    start(7, "北京市", "餐饮");
    ASSERT_TRUE(QFile::exists(path));
    const QFileInfo file(path);
    QDir().mkpath(file.absolutePath() + QStringLiteral("/other"));
    const QString symlink = file.absolutePath() + QStringLiteral("/other/link.db");
    const QString hardLink = file.absolutePath() + QStringLiteral("/other/hard.db");
    ASSERT_TRUE(QFile::link(path, symlink));
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(hardLink).constData()), 0);
    const QString otherSpelling = file.absolutePath() + QStringLiteral("/other/../") + file.fileName();
    const auto otherBoxes = [](FakeRunView &otherView) {
        otherView.source = 7;
        otherView.cityText = QStringLiteral("上海市");
        otherView.keywordText = QStringLiteral("装修");
    };
    for (const QString &reached : {path, symlink, hardLink, otherSpelling}) {
        FakeRunView otherView;
        otherBoxes(otherView);
        RunController other(otherView, page, reached);
        other.caijiClick(otherView.input());
        EXPECT_FALSE(otherView.stopEnabled) << reached.toStdString();
        ASSERT_EQ(otherView.messages.size(), 1) << reached.toStdString();
        EXPECT_TRUE(otherView.messages[0].startsWith("另一个 Quorvant 正在使用同一个数据库文件"))
            << reached.toStdString();
        EXPECT_FALSE(other.clearStoredListings()) << reached.toStdString();
    }
    EXPECT_EQ(queuedEntries(path), QStringList()) << "the first run's list is untouched";
    EXPECT_EQ(run.state().currentCity, "北京市");

    run.stopBtnClick();
    FakeRunView otherView;
    otherBoxes(otherView);
    RunController other(otherView, page, hardLink);
    other.caijiClick(otherView.input()); // declines taking up the stopped run
    EXPECT_TRUE(otherView.stopEnabled) << otherView.messages.join('|').toStdString();
    other.stopBtnClick();
}

TEST_F(RunResumeTest, ProgressCountsThisRunAndTheSummaryListsEmptySearches) {
    run.addRowToTable("旧店", "13700137000", "路", "北京市", "餐饮", "", "", "");
    run.refreshStoredCount();
    EXPECT_EQ(view.lastProgress.storedCount, 1);
    EXPECT_EQ(view.lastProgress.searchIndex, 0);

    start(7, "北京市\n上海市", "餐饮\n装修");
    stopTimer();
    EXPECT_EQ(view.panels[1], "库中共 1 条，与库中数据重复的将跳过（去重）");
    run.addRowToTable("旧店", "13700137000", "路", "北京市", "餐饮", "", "", ""); // a duplicate
    run.addRowToTable("新店", "", "路", "北京市", "餐饮", "", "", "");
    run.commonCompletedQuery();
    const RunProgress p = run.progress();
    EXPECT_EQ(p.searchIndex, 2);
    EXPECT_EQ(p.searchTotal, 4);
    EXPECT_EQ(p.searchesDone, 1);
    EXPECT_EQ(p.accepted, 1);
    EXPECT_EQ(p.duplicates, 1);
    EXPECT_EQ(p.storedCount, 2);
    EXPECT_EQ(searchProgressText(p), "搜索 2/4：北京市 装修");
    EXPECT_EQ(view.lastProgress.searchIndex, 2) << "the window is told at every search";

    walkToEnd(run, view, {QStringLiteral("装修")});
    ASSERT_TRUE(view.summary);
    EXPECT_TRUE(view.summary->completed);
    EXPECT_EQ(view.summary->searchesDone, 4);
    EXPECT_EQ(view.summary->accepted, 2);
    EXPECT_EQ(view.summary->emptySearches, (QStringList{"北京市 装修", "上海市 装修"}));
    EXPECT_EQ(view.lastProgress.storedCount, 3);
}

TEST_F(RunResumeTest, ClearingAsksWithTheStoredCountAndANoKeepsEverything) {
    run.addRowToTable("店", "13700137000", "路", "北京市", "餐饮", "", "", "");
    run.addRowToTable("店2", "13700137001", "路", "北京市", "餐饮", "", "", "");
    view.otherAnswer = false;
    EXPECT_FALSE(run.clearBtnClick());
    ASSERT_EQ(view.questions.size(), 1);
    EXPECT_EQ(view.questions[0], "确定清空库中全部 2 条数据吗？清空后不能恢复。");
    EXPECT_EQ(stored().size(), 2);
    view.otherAnswer = true;
    EXPECT_TRUE(run.clearBtnClick());
    EXPECT_EQ(stored().size(), 0);
    EXPECT_EQ(view.lastProgress.storedCount, 0);
    EXPECT_EQ(view.counter, "0");
}

} // namespace
