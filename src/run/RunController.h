#pragma once

#include "collect/ListingTableModel.h"
#include "collect/ResultIntake.h"
#include "collect/RunContext.h"
#include "collect/RunProgress.h"
#include "collect/RunState.h"
#include "sources/RefusalPause.h"
#include "store/DBconn.h"
#include "store/ListingStore.h"
#include "store/RunRecord.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

class PageHost;
class QLockFile;
class RunView;
class SourceDriver;

// The collection run: turns the input into a work list, paces it with Timer1,
// hands every tick to the driver of the chosen source, watches for stalls, moves
// on to the next search and stops. Its handlers keep the original design's names
// (caiji = collect, Timer1 = the run timer; see docs/glossary.md). Everything
// here runs on the GUI thread.
class RunController : public QObject, public RunContext {
    Q_OBJECT
public:
    RunController(RunView &view, PageHost &page, const QString &databasePath, QObject *parent = nullptr);
    ~RunController() override;

    // The start button ("start collecting").
    void caijiClick();
    // The stop button; also the end of a run whose work list is done.
    void stopBtnClick();
    // A tick of the run timer: the current source's per-tick operation.
    void Timer1Timer();
    // Resets the run state at start ("clear or init").
    void clearOrInit();
    // Build cityList and keywordList from the window; false when a box holds too many lines.
    bool initInputCity();
    bool initInputKeyword();
    // The clear button: ignored during a run; asks before it empties the store.
    // True when it was emptied.
    bool clearBtnClick();
    // Empties the store and the grid without asking (the command line's --clear).
    // False, with the user told why, while another program runs on the same file.
    bool clearStoredListings();
    // An error the run cannot go on with: the run stops with the message, the
    // search in progress goes back to the work list for a later resumption.
    // Outside a run the message is only reported.
    void failed(const QString &message) override;

    // RunContext
    RunState &state() override { return m_state; }
    RunView &view() override { return m_view; }
    PageHost &page() override { return m_page; }
    void addRowToTable(const QString &title, const QString &pMobile, const QString &address,
                       const QString &zone, const QString &industry, const QString &X, const QString &Y,
                       const QString &url) override {
        m_intake.addRowToTable(title, pMobile, address, zone, industry, X, Y, url);
    }
    void commonCompletedQuery() override;
    bool commonDetectDead(int dcLimit) override;
    void stopRefused(const Refusal &refusal) override;
    void refusalReported(const QString &info, const QString &where) override;
    std::optional<QStringList> pageRequirements() override;
    void pageChecked(const PageCheck &check) override;
    KeyDayUse keyUseToday(const QString &key) override;
    void recordKeyUse(const QString &key, const KeyDayUse &added) override;
    void searchReachedLimit() override;
    // "city district keyword" of the search in progress, blanks left out.
    QString currentSearchLabel() const;
    // Listings intake has seen: accepted, duplicates and filtered out.
    qint64 offeredTotal() const;
    const QStringList &divisionLines() override;

    // A run paused at a verification page: the user has passed the check, and
    // the current search starts again; or the user gives up, and the run stops
    // as after a refusal.
    void continueAfterVerification();
    void stopAfterVerification();
    bool isPausedForVerification() const { return m_verification.has_value(); }
    // The refusal that stopped the last run; nothing when it was not stopped by one.
    const std::optional<Refusal> &lastRefusal() const { return m_lastRefusal; }
    bool guarded(const std::function<void()> &handler) override;
    LoadEndScript pageLoadEnded() override;

    // The driver of the current source (dituType), made when first asked for;
    // null while dituType names no source.
    SourceDriver *driver();
    // Puts a driver of one's own in place of the current source's, e.g. one
    // with a test clock or recorded workers. Its source becomes the current one.
    void setDriver(std::unique_ptr<SourceDriver> driver);

    // The division list that expands cities into districts; cityarea.txt in the
    // data folder unless set.
    void setDivisionFile(const QString &path) { m_divisionFile = path; }

    DBconn &dbconn() { return m_dbconn; }
    ListingStore &store() { return m_store; }
    ListingTableModel &grid() { return m_grid; }
    ResultIntake &intake() { return m_intake; }
    QTimer &timer() { return m_timer; }
    bool isRunning() const;

    // Where the run stands; between runs only the stored count is set.
    RunProgress progress() const;
    // Reads the number of stored listings afresh, e.g. at start-up.
    void refreshStoredCount();
    // Listings in ditudata and those waiting to be written, read afresh. Raises on a database error.
    qint64 countStoredListings();
    // How the last run went; set before runStopped.
    const RunSummary &lastSummary() const { return m_lastSummary; }
    // The error that stopped the last run; empty when none did.
    const QString &lastError() const { return m_lastError; }

Q_SIGNALS:
    // A search of the work list has ended; index counts from 1 up to total.
    void searchFinished(int index, int total, const QString &city, const QString &district,
                        const QString &keyword, qint64 accepted);
    void runStopped();
    // A service refused and the run stops because of it; runStopped follows.
    // message says which service, why and what to do.
    void runRefused(const QString &message);
    // A service shows a verification page instead of results; the run is paused
    // until continueAfterVerification or stopAfterVerification.
    void verificationNeeded(const QString &message);
    void errorOccurred(const QString &message);

private:
    void startRun(SourceId checked);
    // Offers to take up a run that left searches in the work list; true when
    // the user chose to and the run has been taken up (or refused to start).
    bool offerResume();
    void resumeRun(const RunParameters &parameters);
    // What a source needs before any run with it: false, with the user told,
    // when a key is missing.
    bool sourceReady(SourceId source);
    // Only one program at a time runs on one database file.
    bool acquireRunLock();
    // The run's common start: state, source and its driver. Returns the start page.
    QString prepareRun(SourceId source, const QStringList &excludeWords);
    // Takes the next search of the work list as the current one; false at its end.
    bool takeNextSearch();
    // Shows the first search and sets the run going.
    void launchRun(const QString &startPage);
    void showProgress();
    RunSummary summarize(const QString &ending) const;
    // Ends the run; statusText is what panel 0 shows afterwards.
    void stopRun(const QString &statusText);
    // The current search again from its start page, after a pause.
    void restartSearch();
    void abandonStart();
    // The first city or keyword that would not survive the "@@@" join of a
    // work-list entry; a null text when all of them do.
    QString firstUnsplittableInput() const;
    QStringList buildWorkList();
    void beginSearchProgress();
    // Before a Tencent run: warns when the work list needs more requests than
    // the keys have left today.
    void warnAboutQuota(int searches);

    RunView &m_view;
    PageHost &m_page;
    RunState m_state;
    DBconn m_dbconn;
    ListingStore m_store;
    ListingTableModel m_grid;
    ResultIntake m_intake;
    QTimer m_timer;
    QString m_divisionFile;

    // Progress of the run, for the per-search report and the summary.
    int m_searchIndex = 0;
    int m_searchTotal = 0;
    int m_searchesBefore = 0; // done before a resumption
    int m_searchesDone = 0;
    qint64 m_acceptedAtSearchStart = 0;
    qint64 m_offeredAtSearchStart = 0; // listings intake has seen, whatever it made of them
    qint64 m_acceptedAtRunStart = 0;
    qint64 m_duplicatesAtRunStart = 0;
    qint64 m_filteredAtRunStart = 0;
    qint64 m_storedAtRunStart = 0;
    QStringList m_emptySearches;
    QStringList m_cappedSearches;
    std::optional<QStringList> m_divisionLines; // read once per run
    QElapsedTimer m_runClock;
    RunSummary m_lastSummary;
    QString m_lastError;
    std::unique_ptr<QLockFile> m_runLock;

    std::optional<Refusal> m_lastRefusal;
    // The refusal of a verification page the run waits on.
    std::optional<Refusal> m_verification;
    // A web page answered "too frequent": ticks wait out the pause.
    RefusalPause m_pagePause;
    bool m_restartAfterPause = false;

    // Last: a driver's workers may still hand over while it goes.
    std::unique_ptr<SourceDriver> m_driver;
};
