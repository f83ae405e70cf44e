#pragma once

#include "collect/ListingTableModel.h"
#include "collect/ResultIntake.h"
#include "collect/RunContext.h"
#include "collect/RunState.h"
#include "places/SearchArea.h"
#include "run/RunInput.h"
#include "run/RunLock.h"
#include "run/RunPhase.h"
#include "run/RunProgress.h"
#include "run/RunRequest.h"
#include "run/RunTally.h"
#include "run/SecretMaskingView.h"
#include "run/SessionKeyUse.h"
#include "run/SharedStatusWatch.h"
#include "run/StartFacts.h"
#include "sources/RefusalPause.h"
#include "store/ListingStore.h"
#include "store/RunStore.h"
#include "store/StoreWorker.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class PageHost;
class RunView;
class SourceDriver;

// The collection run: started with a RunRequest, it turns it into a work list,
// paces it with Timer1, hands every tick to the driver of the chosen source,
// watches for stalls, moves on to the next search and stops. It owns whether a
// run is going, the request's options and every count; the view only shows
// and asks. Its handlers keep the original design's names (caiji = collect,
// Timer1 = the run timer; see docs/glossary.md). Everything here runs on the
// GUI thread; every store call of a run goes to the store's worker (m_store)
// and the run goes on when it answers, in phases (RunPhase) the tick switches
// on. The pieces: RunStart.cpp, RunSearchTurn.cpp, RunStop.cpp and
// RunPageWatch.cpp.
class RunController : public QObject, public RunContext, private IntakeOutput {
    Q_OBJECT
public:
    // storeAddress: dwz.db's path, or a postgresql:// address (see makeRunStore).
    RunController(RunView &view, PageHost &page, const QString &storeAddress, QObject *parent = nullptr);
    ~RunController() override;

    // The start button ("start collecting") with what the user typed and ticked:
    // a run left unfinished is offered first, then the input becomes the
    // request, or the messages that say why it cannot.
    void caijiClick(const RunInput &input);
    // Starts a run. Unless the request says afresh, a run
    // the store still holds unfinished is offered first (or taken up, for
    // ResumeChoice::Resume).
    void start(const RunRequest &request);
    // Offers to take up the run the store holds unfinished, with the keys and
    // pauses of now; true when it has been taken up (or refused to start).
    // keysForRunSource: keys given for whichever source the run has (--key),
    // which go to the stored run's source.
    bool offerResume(const RunRequest &now, const QStringList &keysForRunSource = {});
    // The stop button; also the end of a run whose work list is done.
    void stopBtnClick();
    // A tick of the run timer: the current source's per-tick operation.
    void Timer1Timer();
    // Resets the search state at start ("clear or init").
    void clearOrInit();
    // The clear button: ignored during a run; asks before it empties the store.
    // True when it was emptied.
    bool clearBtnClick();
    // Empties the store and the grid without asking (the command line's --clear).
    // False, with the user told why, while another program runs on the same file.
    bool clearStoredListings();

    // The user changed a filter or the de-duplication rule: it counts from the
    // next listing, also during a run.
    void setIntakeOptions(const IntakeOptions &options);
    // The user changed a source's keys: a run on it uses them from its next request.
    void setSourceKeys(SourceId source, const QStringList &keys);
    // The request of the run going on, or of the last one.
    const RunRequest &request() const { return m_request; }

    // RunContext
    RunState &state() override { return m_state; }
    PageHost &page() override { return m_page; }
    void setStatusText(int panel, const QString &text) override;
    QStringList sourceKeys() const override;
    qint64 listingsAccepted() const override { return m_intake.acceptedTotal(); }
    qint64 listingsOffered() const override { return m_intake.offeredTotal(); }
    void addRowToTable(const QString &title, const QString &pMobile, const QString &address,
                       const QString &zone, const QString &industry, const QString &X, const QString &Y,
                       const QString &url) override;
    void commonCompletedQuery() override;
    bool commonDetectDead(int dcLimit) override;
    void stopRefused(const Refusal &refusal) override;
    void refusalReported(const QString &info, const QString &where) override;
    std::optional<QStringList> pageRequirements() override;
    void pageChecked(const PageCheck &check) override;
    KeyDayUse keyUseToday(const QString &key) override;
    void recordKeyUse(const QString &key, const KeyDayUse &added) override;
    bool guarded(const std::function<void()> &handler) override;
    // An error the run cannot go on with: the run stops with the message, the
    // search in progress goes back to the work list for a later resumption.
    // Outside a run the message is only reported.
    void failed(const QString &message) override;
    void searchReachedLimit() override;
    bool splitsCutSearches() const override;
    bool searchCoveredByDistricts() override;
    void splitSearchInto(const QList<SearchArea> &parts) override;
    void serviceReported(qint64 count) override;
    double keyRateCap() const override { return m_request.keyRateCap; }
    void keysPaced(const QList<KeyRequests> &keys) override;
    bool pageTurnAllowed() override;
    void searchProgressed() override;
    void listingsLeftOut(FilterReason reason, int count) override {
        m_intake.countLeftOutBySource(reason, count);
    }
    const QStringList &divisionLines() override;
    LoadEndScript pageLoadEnded() override;

    // "city district keyword" of the search in progress, blanks left out.
    QString currentSearchLabel() const;

    // A run paused at a verification page: the user has passed the check, and
    // the current search starts again; or the user gives up, and the run stops
    // as after a refusal.
    void continueAfterVerification();
    void stopAfterVerification();
    bool isPausedForVerification() const { return m_verification.has_value(); }
    // The refusal that stopped the last run; nothing when it was not stopped by one.
    const std::optional<Refusal> &lastRefusal() const { return m_lastRefusal; }

    // The driver of the current source (dituType), made when first asked for;
    // null while dituType names no source.
    SourceDriver *driver();
    // Puts a driver of one's own in place of the current source's, e.g. one
    // with a test clock or recorded workers. Its source becomes the current one,
    // and runs on that source keep it.
    void setDriver(std::unique_ptr<SourceDriver> driver);

    // How long a search may go without any progress (no new step, listing, page
    // or answer of its page) before it is set aside as stalled.
    void setSearchStallMs(qint64 ms) { m_searchStallMs = ms; }
    static constexpr qint64 defaultSearchStallMs = 45000;

    // A run against the simulator: keys count nothing in the store's key book.
    void setSimulated(bool simulated) { m_simulated = simulated; }

    // The division list that expands cities into districts; cityarea.txt in the
    // data folder unless set.
    void setDivisionFile(const QString &path) { m_divisionFile = path; }

    // The store of the work list, the run's parameters, key use and listings.
    RunStore &dbconn() { return *m_runStore; }
    StoreWorker &store() { return m_store; }
    ListingTableModel &grid() { return m_grid; }
    ResultIntake &intake() { return m_intake; }
    QTimer &timer() { return m_timer; }
    bool isRunning() const { return m_state.runActive; }
    // Where the run stands with the store; Opening while a start is being decided.
    RunPhase phase() const { return m_phase; }

    // Where the run stands; between runs only the stored count is set.
    RunProgress progress() const;
    // Reads the number of stored listings afresh, e.g. at start-up.
    void refreshStoredCount();
    // How the last run went; set before runStopped.
    const RunSummary &lastSummary() const { return m_lastSummary; }
    // Each key's use today as this process counted it and the service stated it
    // (the summary's figures), simulated runs included.
    const SessionKeyUse &sessionKeyUse() const { return m_sessionKeyUse; }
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
    // IntakeOutput
    void intakeNote(const QString &text) override;
    void acceptedCountChanged(qint64 count) override;
    void intakeFailed(const QString &message) override;
    // The window's counter: listings accepted since the last run began (or the last clearing).
    void showAcceptedThisRun();

    // Asks about typed cities that the division list does not know (a keyword
    // in the city box); false when the user would rather correct them.
    bool confirmTypedPlaces(const RunRequest &request, const RunInput &input);
    void startRun(const RunRequest &request);
    // Reads what a start needs on the store's worker, then runs then with it
    // at hand (m_startFacts); in line, before it returns.
    // keys: those given, by source number; keysForStoredRun: those for
    // whichever source an unfinished run has (RunInput::keysForRunSource).
    void withStartFacts(const QHash<int, QStringList> &keys, const QStringList &keysForStoredRun,
                        const std::function<void()> &then);
    // The facts of the start being decided, or read now.
    StartFacts startFactsNow();
    // The store is asked for a start or puts a stopped run away: no start, no clear.
    bool storeStepPending() const;
    // The store refused to set the run up: nothing is left half started.
    void startFailed(const QString &failure);
    void resumeRun(const RunRequest &request, int storedSearchTotal);
    // What the source needs before any run with it: false, with the user told,
    // when a key is missing.
    bool sourceReady(const RunRequest &request);
    bool acquireRunLock();
    // Tells that other instances of the shared run hold searches: no new run now.
    void refuseWhileOthersWork(int held);
    // The run's common start: request, state, source and its driver.
    void prepareRun(const RunRequest &request);
    // Claims the next search of the work list on the store's worker and makes it
    // the current one; then learns whether there was one.
    void takeNextSearch(const std::function<void(bool taken)> &then);
    // The claimed entry as the current search; false for none.
    bool takeSearch(const std::optional<QStringList> &entry);
    // Counts what is stored, claims the first search and sets the run going.
    void launchRun();
    // The lease, the start page and the ticks.
    void beginTicking();
    // The store could not do a job of the run: the run stops with why.
    void storeFailed(const QString &failure);
    void showProgress();
    // The work list is done: the run ends as finished. searchesLeft: what
    // the work list still holds, -1 when it could not be read.
    void finishRun(int searchesLeft);
    // Ends the run; statusText is what panel 0 shows afterwards. The run's
    // listings and its search in progress are put away on the store's worker,
    // then endStop tells how it went (runStopped).
    void stopRun(const QString &statusText);
    // searchesLeft: what the work list holds, unless workListFailure says why it could not be read.
    void endStop(const QString &statusText, bool hadRun, const QString &writeFailure, int searchesLeft,
                 const QString &workListFailure);
    // The current search again from its start page, after a pause.
    void restartSearch();
    // Whether the page has run none of our scripts for a while (see frozenAfterMs).
    bool pageFrozen() const;
    // The watchdog fired on a frozen page: the search again on a fresh page, or
    // after the second time in a row, the run stops with the search kept.
    void searchOnFrozenPage();
    void abandonStart();
    // Ends the current search and takes the next: done, or set aside undone in
    // the work list for a later run. The search ends once the store has
    // answered for its last listings; the ticks wait for it.
    void endSearch(bool done);
    // endSearch once its listings are decided.
    void endDecidedSearch(bool done);
    // The search's listings are written (and a done one finished): the next one.
    void goOnAfterSearch();
    // Runs the next step of ending a search once the store has answered.
    void goOnWith(const std::function<void()> &step);
    // Stops the run because its page answered nothing: what was waited for, and what to do.
    void stopUnanswered(const QString &detail, const QString &advice);
    // The lease of the search in progress ran out and another instance took it.
    void searchTakenOver();
    // The driver begins the search just taken.
    void startTakenSearch();
    // False, with a message, while instances sharing the store hold searches:
    // no new run and no clear then.
    bool sharedStoreIdle();
    // Nothing free to take: asks the work list what is left, then waits or ends.
    void noSearchFree();
    void afterNoSearchFree(int left);
    // Instances sharing the store still hold searches: the run waits and takes
    // over any whose lease runs out.
    void waitForOthers(int held);
    // While waiting, every othersCheckMs: a search to take, still waiting, or the end.
    void checkOtherInstances();
    // Called every tick: whether the current search has moved on since the
    // last; one that has not for m_searchStallMs is stalled.
    void watchSearchProgress();
    // The current search is set aside as stalled; when searches keep stalling
    // the run stops with them kept.
    void searchStalled();
    // The page's own data requests as the page's watch counts them: new
    // answers are progress, new failures pause and then stop the run.
    void pageRequestsReported(const PageRequests &requests);
    void resetSearchWatch();
    void showSearchStatus();

    SecretMaskingView m_view; // every text shown goes through it
    PageHost &m_page;
    RunState m_state;
    RunRequest m_request;
    std::unique_ptr<RunStore> m_runStore;
    StoreWorker m_store;
    ListingTableModel m_grid;
    ResultIntake m_intake;
    RunTally m_tally{m_intake};
    RunLock m_runLock;
    QTimer m_timer;
    RunPhase m_phase = RunPhase::Searching;
    std::optional<StartFacts> m_startFacts; // while a start is decided
    int m_othersHolding = 0;                // as last told while waiting; 0 while not waiting
    SharedStatusWatch m_sharedStatus;
    QElapsedTimer m_othersChecked;
    static constexpr int othersCheckMs = 2000;
    QString m_divisionFile;
    std::optional<QStringList> m_divisionLines; // read once per run
    QList<SearchArea> m_splitParts;             // the parts the current search gives way to
    std::optional<bool> m_coveredByDistricts;   // of the current search, once asked
    // Intake's total when the last run began or the store was cleared.
    qint64 m_acceptedBeforeRun = 0;
    RunSummary m_lastSummary;
    SessionKeyUse m_sessionKeyUse;
    QString m_lastError;

    std::optional<Refusal> m_lastRefusal;
    // The refusal of a verification page the run waits on.
    std::optional<Refusal> m_verification;
    // A web page answered "too frequent": ticks wait out the pause.
    RefusalPause m_pagePause;
    bool m_restartAfterPause = false;
    // The page's data request failed: once the pause is over the source asks again.
    bool m_askAgainAfterPause = false;
    QElapsedTimer m_pageAnswer; // since the page last ran a script of ours
    int m_frozenInRow = 0;
    // The watch over the current search's progress.
    QElapsedTimer m_searchProgress;
    QSet<int> m_stepsSeen;
    qint64 m_offeredSeen = 0;
    int m_pagesSeen = 0;
    int m_stalledInRow = 0;
    // Searches in a row whose page's site answered while the page showed nothing.
    int m_blankInRow = 0;
    qint64 m_searchStallMs = defaultSearchStallMs;
    // What the page's data requests had come to at the last look.
    int m_pageRequestsAnswered = 0;
    int m_pageFailuresSeen = 0;
    // The page's site answered a request of the page during the current search.
    bool m_siteAnsweredThisSearch = false;
    // The page's data requests failed: ticks wait out the pause, longer each time in a row.
    RefusalPause m_dataPause;
    bool m_simulated = false;

    // Last: a driver's workers may still hand over while it goes.
    std::unique_ptr<SourceDriver> m_driver;
    bool m_driverGiven = false; // set by setDriver: runs keep it
};
