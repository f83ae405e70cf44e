#include "run/RunController.h"

#include "collect/PageHost.h"
#include "collect/RunSteps.h"
#include "places/DivisionList.h"
#include "places/KnownPlaces.h"
#include "run/PageVerdict.h"
#include "run/StartFacts.h"
#include "run/RunView.h"
#include "run/StoredRequest.h"
#include "run/WorkList.h"
#include "sources/ServiceRefusals.h"
#include "sources/SourceDriver.h"
#include "sources/SourceProfile.h"
#include "store/RunRecord.h"
#include "store/StoreException.h"
#include "util/MemoLog.h"
#include "util/TextHelpers.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>

namespace {
const QString runningCaption = QStringLiteral("正在采集");
constexpr int idleTicksBeforeFire = 12;
// A page that has run none of our scripts for this long (and for three ticks at
// least) when the watchdog fires is frozen, not empty.
constexpr qint64 frozenAfterMs = 5000;
// Searches in a row on a frozen page before the run stops.
constexpr int frozenSearchesBeforeStop = 2;
// Searches in a row set aside as stalled before the run stops.
constexpr int stalledSearchesBeforeStop = 2;
// The same for searches whose page's site answered but which showed nothing:
// a sparse keyword gives many in a row, a page that no longer shows its
// answers gives nothing but these.
constexpr int blankSearchesBeforeStop = 10;

// The cities of a stored run, shortened for a question.
QString citiesPreview(const QStringList &cities) {
    constexpr int shown = 3;
    QString text = cities.mid(0, shown).join(QStringLiteral("、"));
    if (cities.size() > shown)
        text += QStringLiteral("…");
    return text;
}
} // namespace

RunController::RunController(RunView &view, PageHost &page, const QString &storeAddress, QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_page(page)
    , m_runStore(makeRunStore(storeAddress))
    // A store across a network answers from a thread of its own; dwz.db,
    // on the same disk, in line.
    , m_store([&runStore = *m_runStore] { return std::make_unique<ListingStore>(runStore); }, *m_runStore,
              m_runStore->isShared() ? StoreWorker::Placement::OwnThread : StoreWorker::Placement::Inline)
    , m_intake(m_state, *this, m_grid, m_store)
    , m_runLock(storeAddress)
    , m_sharedStatus(m_store, m_view, m_runStore->shownAddress()) {
    m_timer.setObjectName(QStringLiteral("Timer1"));
    m_timer.setInterval(1500);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (guarded([this] { Timer1Timer(); }) && isRunning())
            showProgress();
    });
    // A store that cannot renew the lease is gone: the run stops with the reason
    // rather than work on a search another instance may take over.
    connect(&m_store, &StoreWorker::leaseFailed, this, [this](const QString &message) {
        if (isRunning())
            failed(message);
    });
    connect(&m_store, &StoreWorker::leaseLost, this, [this] {
        if (isRunning() && m_phase == RunPhase::Searching)
            guarded([this] { searchTakenOver(); });
    });
    connect(&m_store, &StoreWorker::keptElsewhereFound, this,
            [this](int count) { m_intake.countKeptElsewhere(count); });
    connect(&m_store, &StoreWorker::writeFailed, this, [this](const QString &message, bool busy) {
        // A lock is waited out; any other failure stops the run, once. Between
        // runs the store keeps trying quietly: the stop has told the user.
        if (busy || !isRunning())
            m_view.setStatusText(1, QStringLiteral("数据库暂时无法写入，稍后再试（%1 条待写）：%2")
                                        .arg(m_store.pendingCount())
                                        .arg(busy ? QStringLiteral("正被其他程序占用") : message));
        else
            failed(QStringLiteral("无法写入数据库（%1），%2 条数据仍在内存中等待写入")
                       .arg(message)
                       .arg(m_store.pendingCount()));
    });
}

RunController::~RunController() = default;

SourceDriver *RunController::driver() {
    const SourceProfile *source = sourceProfile(m_state.dituType);
    if (!source)
        return nullptr;
    if (!m_driver || m_driver->id() != source->id()) {
        m_driver = source->makeDriver(*this, m_request.keysOf(source->id()));
        m_driverGiven = false;
    }
    return m_driver.get();
}

void RunController::setDriver(std::unique_ptr<SourceDriver> driver) {
    m_driver = std::move(driver);
    m_driverGiven = m_driver != nullptr;
    if (m_driver)
        m_state.dituType = sourceNumber(m_driver->id());
}

LoadEndScript RunController::pageLoadEnded() {
    // A new document counts its requests from nothing.
    m_pageRequestsAnswered = 0;
    m_pageFailuresSeen = 0;
    // The view reports the main frame's load end only, after its sub-frames: that
    // is the page's last load end, which takes any step from -2 up to 1.
    if (m_state.runStep < RunStep::StartSearch)
        m_state.runStep = RunStep::StartSearch;
    SourceDriver *current = driver();
    return current ? current->loadEndScript() : LoadEndScript::None;
}

bool RunController::guarded(const std::function<void()> &handler) {
    try {
        handler();
        return true;
    } catch (const std::exception &e) {
        failed(QString::fromUtf8(e.what()));
    }
    return false;
}

void RunController::failed(const QString &message) {
    addMemoLog(QStringLiteral("error: ") + message);
    if (!isRunning()) {
        Q_EMIT errorOccurred(message);
        return;
    }
    m_lastError = message;
    Q_EMIT errorOccurred(message);
    stopRun(QStringLiteral("已停止：出错：") + message);
}

void RunController::setStatusText(int panel, const QString &text) {
    m_view.setStatusText(panel, text);
}

void RunController::intakeNote(const QString &text) {
    m_view.setStatusText(1, text);
}

void RunController::intakeFailed(const QString &message) {
    failed(message);
}

void RunController::acceptedCountChanged(qint64) {
    showAcceptedThisRun();
    // The stored count and this run's totals move with the counter, not a tick later.
    if (isRunning())
        showProgress();
}

void RunController::showAcceptedThisRun() {
    m_view.showAcceptedCount(std::max<qint64>(0, m_intake.acceptedTotal() - m_acceptedBeforeRun));
}

QStringList RunController::sourceKeys() const {
    const std::optional<SourceId> source = sourceFromNumber(m_state.dituType);
    return source ? m_request.keysOf(*source) : QStringList();
}

void RunController::setIntakeOptions(const IntakeOptions &options) {
    m_request.options = options;
    m_intake.setOptions(options);
}

void RunController::setSourceKeys(SourceId source, const QStringList &keys) {
    for (const QString &key : keys)
        SecretText::remember(key);
    m_request.setKeys(source, keys);
}

void RunController::addRowToTable(const QString &title, const QString &pMobile, const QString &address,
                                  const QString &zone, const QString &industry, const QString &X,
                                  const QString &Y, const QString &url) {
    QString tidyTitle = title;
    QString tidyAddress = address;
    if (SourceDriver *current = driver())
        current->tidyListing(tidyTitle, tidyAddress);
    m_intake.addRowToTable(tidyTitle, pMobile, tidyAddress, zone, industry, X, Y, url);
}

bool RunController::sourceReady(const RunRequest &request) {
    const SourceProfile &source = sourceProfile(request.source);
    const std::optional<QString> why = source.notReady(request.keysOf(request.source));
    if (!why)
        return true;
    if (source.keysInSettings())
        m_view.showSettingsDialog(*why);
    else
        m_view.showMessage(*why);
    m_view.setStatusText(0, QString());
    return false;
}

bool RunController::acquireRunLock() {
    // Instances sharing a store share its work list: no lock file keeps them apart.
    if (m_runStore->isShared())
        return true;
    switch (m_runLock.take()) {
    case RunLock::Outcome::Taken:
        return true;
    case RunLock::Outcome::NotPossible:
        // No lock file can be made beside the database (a read-only folder):
        // the run goes ahead, and a database it cannot write stops it.
        addMemoLog(QStringLiteral("run lock not taken"));
        return true;
    case RunLock::Outcome::HeldElsewhere:
        break;
    }
    const QString holder = m_runLock.holder();
    m_view.showMessage(QStringLiteral("另一个 Quorvant 正在使用同一个数据库文件（%1）采集或清空%2，"
                                      "请等它结束后再试")
                           .arg(m_runStore->shownAddress(),
                                holder.isEmpty() ? QString() : QStringLiteral("（%1）").arg(holder)));
    m_view.setStatusText(0, QString());
    return false;
}

bool RunController::sharedStoreIdle() {
    // A new work list or a clear would pull the searches from under the
    // instances working on the shared run.
    if (!m_runStore->isShared())
        return true;
    const StartFacts facts = startFactsNow();
    if (!facts.leaseFailure.isEmpty())
        throw StoreException(facts.leaseFailure.toStdString());
    const int held = facts.searchesUnderLease;
    if (held <= 0)
        return true;
    refuseWhileOthersWork(held);
    return false;
}

void RunController::refuseWhileOthersWork(int held) {
    m_view.showMessage(
        QStringLiteral("共享库（%1）中另有实例正在采集（%2 个搜索进行中）：请加入这次采集"
                       "（--join，或在窗口中继续上次的采集），或等它们结束后再开始新的采集或清空")
            .arg(m_runStore->shownAddress())
            .arg(held));
    m_view.setStatusText(0, QString());
}

bool RunController::offerResume(const RunRequest &now, const QStringList &keysForRunSource) {
    if (isRunning() || now.resume == ResumeChoice::Afresh)
        return false;
    const StartFacts facts = startFactsNow();
    if (!facts.leftFailure.isEmpty()) {
        addMemoLog(QStringLiteral("work list not read: ") + facts.leftFailure);
        return false;
    }
    const int left = facts.searchesLeft;
    if (left == 0)
        return false;
    const std::optional<RunParameters> &parameters = facts.parameters;
    const std::optional<RunRequest> stored =
        parameters ? requestFromStored(*parameters, now, keysForRunSource) : std::nullopt;
    if (!stored)
        return false;
    if (now.resume == ResumeChoice::Ask) {
        const QString question =
            QStringLiteral("上次的采集还有 %1 项未完成（%2，城市%3），继续上次的采集吗？")
                .arg(left)
                .arg(sourceProfile(stored->source).label(), citiesPreview(stored->cities));
        // Throwing the unfinished searches away is said in words, never a default.
        const QString discard = QStringLiteral("放弃上次未完成的 %1 项搜索？").arg(left);
        switch (m_view.askToResume(question, discard)) {
        case ResumeAnswer::Resume:
            break;
        case ResumeAnswer::StartNew:
            return false;
        case ResumeAnswer::NotNow:
            m_view.setStatusText(0, QString());
            return true;
        }
    }
    m_view.showRequest(*stored);
    resumeRun(*stored, parameters->searchTotal);
    return true;
}

void RunController::caijiClick(const RunInput &input) {
    if (isRunning() || storeStepPending())
        return;
    // A database another copy is using is said first: an unfinished run in it
    // is that copy's, not ours to offer. Given back unless a run starts.
    if (!acquireRunLock())
        return;
    if (!m_startFacts) {
        withStartFacts(keysToRead(input.keys), [this, input] { caijiClick(input); });
        return;
    }
    const auto releaseUnlessStarted = qScopeGuard([this] {
        if (!isRunning())
            m_runLock.release();
    });
    RunRequest now;
    now.keys = input.keys;
    now.pausesAllowedInRow = input.pausesAllowedInRow;
    now.resume = input.resume;
    if (offerResume(now, input.keysForRunSource))
        return;
    m_view.setBrowserPanelVisible(false);
    m_view.setStatusText(0, QStringLiteral("初始化城市"));
    m_view.setStatusText(0, QStringLiteral("初始化关键词"));
    const RunInputResult parsed = requestFromInput(input);
    for (const QString &message : parsed.messages)
        m_view.showMessage(message);
    if (!parsed.request) {
        m_view.setStatusText(0, QString());
        return;
    }
    RunRequest request = *parsed.request;
    request.resume = ResumeChoice::Afresh;
    if (!confirmTypedPlaces(request, input))
        return;
    start(request);
}

bool RunController::confirmTypedPlaces(const RunRequest &request, const RunInput &input) {
    // Only what was typed: the city dialog offers known cities alone.
    QStringList typed;
    for (const QString &city : request.cities) {
        if (!input.tickedCities.contains(city) && !input.tickedCityNames.contains(city))
            typed.append(city);
    }
    const QStringList unknown = unknownPlaces(typed, divisionLines());
    if (unknown.isEmpty())
        return true;
    if (m_view.askToContinue(unknownPlacesQuestion(unknown)))
        return true;
    m_view.setStatusText(0, QString());
    return false;
}

void RunController::start(const RunRequest &request) {
    if (isRunning() || storeStepPending())
        return;
    if (!m_startFacts) {
        withStartFacts(keysToRead(request.keys), [this, request] { start(request); });
        return;
    }
    if (offerResume(request))
        return;
    m_view.setBrowserPanelVisible(false);
    if (request.cities.isEmpty()) {
        m_view.showMessage(QStringLiteral("请选择城市或者输入城市"));
        m_view.setStatusText(0, QString());
        return;
    }
    if (request.keywords.isEmpty()) {
        m_view.showMessage(QStringLiteral("请输入关键词"));
        m_view.setStatusText(0, QString());
        return;
    }
    if (!sourceReady(request) || !acquireRunLock() || !sharedStoreIdle())
        return;
    try {
        startRun(request);
    } catch (...) {
        // A run the database refused to set up must not be left half started.
        abandonStart();
        throw;
    }
}

void RunController::startRun(const RunRequest &request) {
    prepareRun(request);
    const WorkList list = buildWorkList(request, [this] {
        DivisionLines read;
        read.lines =
            loadDivisionLines(m_divisionFile.isEmpty() ? divisionFilePath() : m_divisionFile, &read.error);
        return read;
    });
    // Without the division list the cities are still searched as a whole.
    if (!list.divisionError.isEmpty())
        m_view.showMessage(list.divisionError);
    const int total = int(list.entries.size());
    const SourceProfile &source = sourceProfile(request.source);
    std::optional<QString> warning = source.startWarning(
        total, request.keysOf(request.source), [this](const QString &key) { return keyUseToday(key); });
    // What a split costs is known only once the services' totals come.
    if (warning && request.splitCutSearches)
        *warning += QStringLiteral("超过服务上限的搜索还会按区域切分，所需请求更多。");
    if (warning && !m_view.askToContinue(*warning)) {
        // Given up before anything was written: the last run's work list is
        // still there to be continued.
        abandonStart();
        return;
    }
    // The work list lives in the same file as the listings: waiting listings are
    // written first so that the work-list connection never waits on them.
    m_store.flush();
    m_phase = RunPhase::Starting;
    // The old work list and parameters give way to the new ones in one step.
    m_store.ask<int>(
        [source = m_state.dituType, entries = list.entries, exclude = m_state.excludeList,
         parameters = storedForm(request, total)](RunStore &store) {
            return store.startWorkList(source, entries, exclude, parameters);
        },
        [this, total](int held) {
            if (!isRunning() || m_phase != RunPhase::Starting)
                return;
            if (held > 0) {
                abandonStart();
                refuseWhileOthersWork(held);
                return;
            }
            m_tally.setSearchTotal(total);
            goOnWith([this] { launchRun(); });
        },
        [this](const QString &failure) { startFailed(failure); });
}

void RunController::startFailed(const QString &failure) {
    if (!isRunning() || m_phase != RunPhase::Starting)
        return;
    abandonStart();
    failed(failure);
}

void RunController::withStartFacts(const QList<StartFacts::KeyOfSource> &keys, const std::function<void()> &then) {
    m_phase = RunPhase::Opening;
    m_store.ask<StartFacts>(
        [keys](RunStore &store) { return readStartFacts(store, keys); },
        [this, then](const StartFacts &facts) {
            if (m_phase != RunPhase::Opening)
                return;
            m_phase = RunPhase::Searching;
            m_startFacts = facts;
            // Read for this start only: the next one reads afresh.
            const auto forget = qScopeGuard([this] { m_startFacts.reset(); });
            goOnWith(then);
        },
        [this](const QString &failure) {
            m_phase = RunPhase::Searching;
            m_runLock.release();
            failed(failure);
        });
}

StartFacts RunController::startFactsNow() {
    if (m_startFacts)
        return *m_startFacts;
    return m_store.call<StartFacts>([](RunStore &store) { return readStartFacts(store, {}); });
}

QList<StartFacts::KeyOfSource> RunController::keysToRead(const QHash<int, QStringList> &keys) const {
    QList<StartFacts::KeyOfSource> wanted;
    if (m_simulated)
        return wanted;
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        for (const QString &key : it.value())
            wanted.append({it.key(), key});
    return wanted;
}

bool RunController::storeStepPending() const {
    return m_phase == RunPhase::Opening || m_phase == RunPhase::Stopping;
}

void RunController::resumeRun(const RunRequest &request, int storedSearchTotal) {
    if (!sourceReady(request) || !acquireRunLock())
        return;
    try {
        m_view.setBrowserPanelVisible(false);
        prepareRun(request);
        m_store.flush();
        m_phase = RunPhase::Starting;
        // The search in progress when the run ended is done again from its start.
        m_store.ask<int>(
            [](RunStore &store) {
                store.returnTakenKeywords();
                return store.leftoverSearches();
            },
            [this, storedSearchTotal](int left) {
                if (!isRunning() || m_phase != RunPhase::Starting)
                    return;
                const int total = std::max(storedSearchTotal, left);
                m_tally.resumed(total, total - left);
                addMemoLog(QStringLiteral("resumed: %1 of %2 left").arg(left).arg(total));
                goOnWith([this] { launchRun(); });
            },
            [this](const QString &failure) { startFailed(failure); });
    } catch (...) {
        abandonStart();
        throw;
    }
}

void RunController::prepareRun(const RunRequest &request) {
    m_request = request;
    m_lastRefusal.reset();
    m_lastError.clear();
    m_state.runActive = true;

    clearOrInit();
    const SourceProfile &source = sourceProfile(request.source);
    m_state.excludeList = request.excludeWords;
    for (const QStringList &keys : request.keys)
        for (const QString &key : keys)
            SecretText::remember(key);
    m_state.pausesAllowedInRow = request.pausesAllowedInRow;
    m_state.runStep = RunStep::NavigationPending;
    m_state.dituType = sourceNumber(source.id());
    m_state.dataSourceLabel = source.label();
    m_intake.setOptions(request.options);
    m_timer.setInterval(source.tickIntervalMs());
    m_divisionLines.reset();
    m_tally.runStarting();

    // A fresh driver for every run: the keys decide which one some sources use.
    if (!m_driverGiven || !m_driver || m_driver->id() != source.id()) {
        m_driver = source.makeDriver(*this, request.keysOf(source.id()));
        m_driverGiven = false;
    }
    m_driver->runStarting();
}

void RunController::launchRun() {
    // Said only now: a question before (the keys' allowance) may still give the run up.
    m_view.showRunning(true);
    m_view.setStatusText(0, runningCaption);
    m_pageAnswer.start();
    m_frozenInRow = 0;
    m_stalledInRow = 0;
    m_blankInRow = 0;
    m_dataPause.reset();
    m_pageRequestsAnswered = 0;
    m_pageFailuresSeen = 0;
    // The counter counts this run, as its summary does.
    m_acceptedBeforeRun = m_intake.acceptedTotal();
    showAcceptedThisRun();
    m_phase = RunPhase::Starting;
    m_store.ask<qint64>([](RunStore &store) { return store.storedListingCount(); },
                        [this](qint64 inTable) {
                            if (!isRunning())
                                return;
                            const qint64 stored = inTable + m_store.pendingCount();
                            m_tally.setStoredAtStart(stored);
                            if (stored > 0)
                                m_view.setStatusText(1,
                                                     storedCountText(stored) +
                                                         QStringLiteral("，与库中数据重复的将跳过（去重）"));
                        },
                        [this](const QString &failure) { storeFailed(failure); });
    takeNextSearch([this](bool taken) {
        if (!taken) {
            noSearchFree();
            return;
        }
        showSearchStatus();
        beginTicking();
    });
}

void RunController::beginTicking() {
    showProgress();
    if (const int renewal = m_runStore->leaseRenewalMs(); renewal > 0)
        m_store.keepLease(renewal);
    // Every check and every box is behind us: only now do the ticks begin.
    const QString startPage = sourceProfile(m_request.source).startPage();
    if (!startPage.isEmpty())
        m_page.navigate(startPage);
    m_timer.start();
}

void RunController::storeFailed(const QString &failure) {
    if (isRunning())
        failed(failure);
}

void RunController::showSearchStatus() {
    m_view.setStatusText(0, QStringLiteral("正在采集：") + m_state.currentCity + QLatin1Char(' ') +
                                m_state.currentKeyword);
}

void RunController::takeNextSearch(const std::function<void(bool taken)> &then) {
    m_phase = RunPhase::TakingSearch;
    m_store.ask<std::optional<QStringList>>([](RunStore &store) { return takeNextKeyword(store); },
                                            [this, then](const std::optional<QStringList> &entry) {
                                                if (!isRunning() || m_phase != RunPhase::TakingSearch)
                                                    return;
                                                const bool taken = takeSearch(entry);
                                                if (taken)
                                                    m_phase = RunPhase::Searching;
                                                goOnWith([&] { then(taken); });
                                            },
                                            [this](const QString &failure) { storeFailed(failure); });
}

bool RunController::takeSearch(const std::optional<QStringList> &entry) {
    addMemoLog(QStringLiteral("getKeyword= ") + (entry ? entry->value(0) : QString()));
    if (!entry)
        return false;
    const std::optional<WorkListSearch> search = parseWorkListEntry(entry->value(0));
    if (!search)
        return false;
    m_state.currentCity = search->city;
    m_state.currentDistrict = search->district;
    m_state.currentKeyword = search->keyword;
    m_state.currentArea = search->area;
    m_splitParts.clear();
    m_coveredByDistricts.reset();
    m_tally.searchStarting();
    resetSearchWatch();
    return true;
}

void RunController::resetSearchWatch() {
    m_searchProgress.start();
    m_stepsSeen.clear();
    m_offeredSeen = m_intake.offeredTotal();
    m_pagesSeen = m_tally.pagesThisSearch();
    m_siteAnsweredThisSearch = false;
}

void RunController::searchProgressed() {
    m_searchProgress.start();
}

void RunController::watchSearchProgress() {
    if (!isRunning() || !m_tally.hasSearch() || !m_searchProgress.isValid())
        return;
    bool progressed = false;
    if (!m_stepsSeen.contains(m_state.runStep)) {
        // Only a step not seen before in this search: a driver that goes round
        // the same steps gets nowhere.
        m_stepsSeen.insert(m_state.runStep);
        progressed = true;
    }
    if (const qint64 offered = m_intake.offeredTotal(); offered != m_offeredSeen) {
        m_offeredSeen = offered;
        progressed = true;
    }
    if (const int pages = m_tally.pagesThisSearch(); pages != m_pagesSeen) {
        m_pagesSeen = pages;
        progressed = true;
    }
    if (progressed)
        m_searchProgress.start();
    else if (m_searchProgress.elapsed() > m_searchStallMs)
        searchStalled();
}

void RunController::searchStalled() {
    // A page that answers nothing at all is frozen: it gets a fresh page first.
    if (pageFrozen()) {
        searchOnFrozenPage();
        return;
    }
    const QString label = currentSearchLabel();
    const qint64 waited = m_searchProgress.elapsed() / 1000;
    const SourceDriver *current = driver();
    // The page asked its site and was answered, and showed nothing: the page
    // works, and most likely has nothing to show. No page says so in a way we
    // know, so the search is kept for later, but the run goes on.
    if (m_siteAnsweredThisSearch && m_pageFailuresSeen == 0 && current && current->judgesPageRequests()) {
        addMemoLog(QStringLiteral("search showed nothing: ") + label);
        m_tally.searchShowedNothing(label);
        m_stalledInRow = 0;
        if (++m_blankInRow >= blankSearchesBeforeStop) {
            stopUnanswered(
                QStringLiteral("连续 %1 个搜索页面都没有显示结果").arg(m_blankInRow),
                QStringLiteral("这些搜索留在采集列表中：请检查关键词，稍后继续采集，或换用其他数据源"));
            return;
        }
        m_view.setStatusText(1, QStringLiteral("页面没有显示结果，留待继续采集：") + label);
        endSearch(false);
        return;
    }
    addMemoLog(QStringLiteral("search stalled: ") + label);
    m_tally.searchStalled(label);
    const std::optional<SourceId> source = sourceFromNumber(m_state.dituType);
    if (++m_stalledInRow >= stalledSearchesBeforeStop || !source) {
        stopUnanswered(QStringLiteral("搜索“%1”等了 %2 秒没有任何进展").arg(label).arg(waited),
                       QStringLiteral("没有回答的搜索留在采集列表中，请稍后继续采集，或换用其他数据源"));
        return;
    }
    m_view.setStatusText(1, QStringLiteral("搜索没有回答，留待继续采集：") + label);
    endSearch(false);
}

void RunController::stopUnanswered(const QString &detail, const QString &advice) {
    const std::optional<SourceId> source = sourceFromNumber(m_state.dituType);
    stopRefused({source.value_or(SourceId::Amap), RefusalKind::Unreachable,
                 reasonWithCode(QStringLiteral("页面没有回答"), detail), advice});
}

void RunController::pageRequestsReported(const PageRequests &requests) {
    if (!isRunning() || m_verification || m_restartAfterPause || m_askAgainAfterPause)
        return;
    if (requests.answered != m_pageRequestsAnswered) {
        m_pageRequestsAnswered = requests.answered;
        m_searchProgress.start();
        if (requests.failedInRow == 0) {
            m_dataPause.succeeded();
            m_siteAnsweredThisSearch = m_tally.hasSearch();
        }
    }
    if (requests.failedInRow <= m_pageFailuresSeen) {
        m_pageFailuresSeen = requests.failedInRow;
        return;
    }
    m_pageFailuresSeen = requests.failedInRow;
    const std::optional<SourceId> source = sourceFromNumber(m_state.dituType);
    const SourceDriver *current = driver();
    if (!source || !current || !current->judgesPageRequests())
        return;
    // As for the services we ask ourselves: wait, ask again, and stop when it goes on.
    const Refusal refusal = unreachableRefusal(*source, requests.lastFailure);
    addMemoLog(QStringLiteral("page data request failed: ") + requests.lastFailure);
    if (pauseAfterRefusal(m_dataPause, *this, refusal)) {
        m_askAgainAfterPause = true;
        return;
    }
    stopRefused(refusal);
}

RunProgress RunController::progress() const {
    return m_tally.progress(m_state.currentCity, m_state.currentDistrict, m_state.currentKeyword);
}

void RunController::showProgress() {
    m_view.showProgress(progress());
}

qint64 RunController::countStoredListings() {
    return m_store.call<qint64>([](RunStore &store) { return store.storedListingCount(); }) +
           m_store.pendingCount();
}

void RunController::refreshStoredCount() {
    const auto counted = [this](qint64 inTable) {
        m_tally.setStoredAtStart(inTable + m_store.pendingCount());
        if (!isRunning())
            showProgress();
    };
    const auto notCounted = [](const QString &failure) {
        addMemoLog(QStringLiteral("stored count not read: ") + failure);
    };
    try {
        m_store.ask<qint64>([](RunStore &store) { return store.storedListingCount(); }, counted, notCounted);
    } catch (const std::exception &e) {
        notCounted(QString::fromUtf8(e.what()));
    }
    if (m_runStore->isShared())
        m_sharedStatus.refresh();
}

void RunController::abandonStart() {
    m_timer.stop();
    m_phase = RunPhase::Searching;
    m_runLock.release();
    m_state.runActive = false;
    m_view.showRunning(false);
    m_view.setStatusText(0, QString());
    m_tally.runEnded();
}

void RunController::clearOrInit() {
    m_state.searchAreaList.clear();
    m_state.excludeList.clear();
    m_state.currentDistrict.clear();
    m_state.sameContentCount = 0;
    m_state.idleStepCount = 0;
}

void RunController::Timer1Timer() {
    if (!isRunning() || m_verification)
        return;
    switch (m_phase) {
    case RunPhase::Searching:
        break;
    case RunPhase::WaitingForOthers:
        checkOtherInstances();
        return;
    case RunPhase::Starting:
    case RunPhase::EndingSearch:
    case RunPhase::TakingSearch:
        // The store's answer is awaited.
        return;
    }
    if (m_restartAfterPause || m_askAgainAfterPause) {
        // Waiting out a pause is no stall.
        m_searchProgress.start();
        if (m_pagePause.active() || m_dataPause.active())
            return;
        SourceDriver *current = driver();
        const bool askedAgain =
            m_askAgainAfterPause && !m_restartAfterPause && current && current->askAgain();
        m_restartAfterPause = false;
        m_askAgainAfterPause = false;
        if (!askedAgain)
            restartSearch();
        return;
    }
    if (SourceDriver *current = driver()) {
        // A sign of life from the page every tick: a frozen page gives none.
        if (current->readsThePage() && m_page.browserExists())
            m_page.probe([this](const PageRequests &requests) {
                m_pageAnswer.restart();
                pageRequestsReported(requests);
            });
        current->tick();
        if (!m_verification && !m_restartAfterPause && !m_askAgainAfterPause)
            watchSearchProgress();
    }
}

bool RunController::pageFrozen() const {
    const SourceDriver *current = m_driver.get();
    if (!current || !current->readsThePage() || !m_page.browserExists() || !m_pageAnswer.isValid())
        return false;
    const qint64 silence = std::max<qint64>(frozenAfterMs, 3 * qint64(m_timer.interval()));
    return m_pageAnswer.elapsed() > silence;
}

void RunController::searchOnFrozenPage() {
    const QString label = currentSearchLabel();
    addMemoLog(QStringLiteral("page frozen during ") + label);
    const std::optional<SourceId> source = sourceFromNumber(m_state.dituType);
    if (++m_frozenInRow >= frozenSearchesBeforeStop || !source) {
        // The search was never done: it stays in the work list for a later run.
        stopRefused(
            {source.value_or(SourceId::Amap), RefusalKind::Unreachable,
             reasonWithCode(QStringLiteral("页面没有响应"), QStringLiteral("搜索“%1”期间 %2 秒没有任何回答")
                                                                .arg(label)
                                                                .arg(m_pageAnswer.elapsed() / 1000)),
             QStringLiteral("请稍后再试，或换用其他数据源")});
        return;
    }
    // The page is loaded afresh and the same search asked again.
    m_view.setStatusText(1, QStringLiteral("页面没有响应，重新打开页面：") + label);
    m_pageAnswer.restart();
    restartSearch();
}

bool RunController::commonDetectDead(int dcLimit) {
    if (m_state.runStep >= RunStep::StartSearch) {
        m_state.idleStepCount = 0;
    } else {
        ++m_state.idleStepCount;
        if (m_state.idleStepCount < idleTicksBeforeFire)
            return false;
        dcLimit = -1;
    }
    if (m_state.lastTitle == m_state.lastCheckedTitle)
        ++m_state.sameContentCount;
    else
        m_state.sameContentCount = 0;
    m_state.lastCheckedTitle = m_state.lastTitle;
    if (m_state.sameContentCount <= dcLimit)
        return false;

    addMemoLog(QStringLiteral("find it dead step=") + QString::number(m_state.runStep));
    m_state.sameContentCount = 0;
    m_state.idleStepCount = 0;
    // A page that answers nothing at all has not found nothing: it is frozen.
    if (pageFrozen()) {
        searchOnFrozenPage();
        return true;
    }
    // A source that recovers from a stall itself (Sogou) keeps its search.
    SourceDriver *current = driver();
    if (!current || !current->recoversFromStalls())
        commonCompletedQuery();
    return true;
}

QString RunController::currentSearchLabel() const {
    QString label = QStringList{m_state.currentCity, m_state.currentDistrict, m_state.currentKeyword}
                        .filter(QRegularExpression(QStringLiteral("\\S")))
                        .join(QLatin1Char(' '));
    if (m_state.currentArea)
        label += QStringLiteral("（区域 ") + m_state.currentArea->shownText() + QStringLiteral("）");
    return label;
}

bool RunController::splitsCutSearches() const {
    return m_request.splitCutSearches;
}

bool RunController::searchCoveredByDistricts() {
    if (!m_coveredByDistricts) {
        m_coveredByDistricts = m_state.currentDistrict.isEmpty() && !m_state.currentArea &&
                               citySearchedByDistricts(m_request, m_state.currentCity, divisionLines());
    }
    return *m_coveredByDistricts;
}

void RunController::splitSearchInto(const QList<SearchArea> &parts) {
    addMemoLog(QStringLiteral("split into %1 parts: ").arg(parts.size()) + currentSearchLabel());
    m_splitParts = parts;
}

void RunController::serviceReported(qint64 count) {
    m_tally.serviceReported(count);
}

void RunController::keysPaced(const QList<KeyRequests> &keys) {
    m_tally.keysPaced(keys);
}

void RunController::searchReachedLimit() {
    m_tally.searchCapped(currentSearchLabel());
}

bool RunController::pageTurnAllowed() {
    if (m_tally.pageTurned() <= maxPagesPerSearch)
        return true;
    addMemoLog(QStringLiteral("page limit reached: ") + currentSearchLabel());
    m_state.sameContentCount = 0;
    searchReachedLimit();
    commonCompletedQuery();
    return false;
}

const QStringList &RunController::divisionLines() {
    if (!m_divisionLines) {
        m_divisionLines = loadDivisionLines(m_divisionFile.isEmpty() ? divisionFilePath() : m_divisionFile)
                              .value_or(QStringList());
    }
    return *m_divisionLines;
}

void RunController::commonCompletedQuery() {
    endSearch(true);
}

void RunController::endSearch(bool done) {
    if (m_phase != RunPhase::Searching)
        return;
    m_phase = RunPhase::EndingSearch;
    // Counted and finished with every listing of the search: the last page's
    // duplicate test may still be on its way.
    m_intake.whenSettled([this, done] {
        if (!isRunning() || m_phase != RunPhase::EndingSearch)
            return;
        goOnWith([&] { endDecidedSearch(done); });
    });
}

void RunController::endDecidedSearch(bool done) {
    m_frozenInRow = 0;
    if (done) {
        m_stalledInRow = 0;
        m_blankInRow = 0;
    }
    if (m_tally.hasSearch() && done) {
        const qint64 accepted = m_tally.acceptedThisSearch();
        // Counted before the report, which shows the totals.
        m_tally.searchEnded(currentSearchLabel());
        Q_EMIT searchFinished(m_tally.searchIndex(), m_tally.searchTotal(), m_state.currentCity,
                              m_state.currentDistrict, m_state.currentKeyword, accepted);
    }
    // A split search gives way to its parts in the same step.
    FollowUpSearches followUps{m_state.dituType, {}};
    if (done) {
        for (const SearchArea &part : std::as_const(m_splitParts))
            followUps.entries.append(
                workListEntry(m_state.currentCity, m_state.currentDistrict, m_state.currentKeyword, part));
    }
    m_splitParts.clear();
    m_state.currentCity.clear();
    m_state.currentDistrict.clear();
    m_state.currentKeyword.clear();
    m_state.currentArea.reset();

    if (!done) {
        // Set aside undone: what it brought is written, the search stays to do.
        m_store.flushSoon();
        m_store.ask<bool>(
            [](RunStore &store) {
                store.setAsideTakenKeyword();
                return true;
            },
            [this](bool) {
                if (isRunning() && m_phase == RunPhase::EndingSearch)
                    goOnWith([this] { goOnAfterSearch(); });
            },
            [this](const QString &failure) { storeFailed(failure); });
        return;
    }
    // The search leaves the work list in the transaction that writes its
    // last listings: a crash before it repeats the search rather than
    // losing listings.
    const int parts = int(followUps.entries.size());
    m_store.finishSearch(followUps, [this, parts](const QString &failure) {
        if (!isRunning() || m_phase != RunPhase::EndingSearch)
            return;
        if (!failure.isNull() && m_store.answersAtOnce())
            throw StoreException(failure.toStdString());
        if (!failure.isNull()) {
            failed(failure);
            return;
        }
        if (parts > 0)
            m_tally.searchSplit(parts);
        goOnWith([this] { goOnAfterSearch(); });
    });
}

void RunController::goOnWith(const std::function<void()> &step) {
    // In line, a failure goes to whoever ended the search, as any failure of
    // a driver's step does; an answer from the worker has no caller to raise to.
    if (m_store.answersAtOnce())
        step();
    else
        guarded(step);
}

void RunController::goOnAfterSearch() {
    takeNextSearch([this](bool taken) {
        if (taken)
            startTakenSearch();
        else
            noSearchFree();
    });
}

void RunController::searchTakenOver() {
    // The instance was out of touch longer than its lease (a stalled machine, a
    // network cut): the search is another's now. What this one brought is kept
    // (the store drops what the other keeps as well); the work goes on elsewhere.
    const QString label = currentSearchLabel();
    addMemoLog(QStringLiteral("lease lost: ") + label);
    m_view.setStatusText(
        1, QStringLiteral("搜索“%1”的租约已过期，已由其他实例接手，本实例改做下一个搜索").arg(label));
    endSearch(false);
}

void RunController::startTakenSearch() {
    m_state.runStep = RunStep::StartSearch;
    if (SourceDriver *current = driver())
        current->searchStarting();
    addMemoLog(QStringLiteral("resultNumLabel.Caption:") + QString::number(m_intake.shownCount()));
    m_intake.clearDataIftoomany();
    addMemoLog(QStringLiteral("changed to ") + m_state.currentCity + QLatin1Char(' ') +
               m_state.currentDistrict + QLatin1Char(' ') + m_state.currentKeyword);
    if (!trimBlanks(m_state.currentCity).isEmpty())
        showSearchStatus();
    showProgress();
}

void RunController::noSearchFree() {
    m_store.ask<int>([](RunStore &store) { return store.leftoverSearches(); },
                     [this](int left) {
                         if (isRunning())
                             goOnWith([&] { afterNoSearchFree(left); });
                     },
                     [this](const QString &failure) {
                         // Without the count a shared run cannot tell waiting from the end.
                         if (m_runStore->isShared()) {
                             storeFailed(failure);
                             return;
                         }
                         addMemoLog(QStringLiteral("work list not read: ") + failure);
                         if (isRunning())
                             afterNoSearchFree(-1);
                     });
}

void RunController::afterNoSearchFree(int left) {
    // On a shared store nothing free is not the end: a search another instance
    // holds, even one locked by a session that was cut off, comes back to the
    // list once its lease runs out. Only a work list with nothing left is done.
    if (m_runStore->isShared() && left > 0) {
        waitForOthers(left);
        return;
    }
    m_othersHolding = 0;
    m_state.runStep = RunStep::RunEnded;
    finishRun(left);
}

void RunController::waitForOthers(int held) {
    if (m_othersHolding == 0)
        addMemoLog(QStringLiteral("waiting for other instances: %1 searches held").arg(held));
    m_phase = RunPhase::WaitingForOthers;
    m_othersChecked.start();
    // Told when the count changes, not at every look.
    if (held != m_othersHolding) {
        m_othersHolding = held;
        m_view.setStatusText(
            0,
            QStringLiteral("等待其他实例：还有 %1 个搜索在进行中，租约过期的搜索将由本实例接手").arg(held));
    }
    // A run that found nothing free at its start ticks from now on, for the looks.
    if (!m_timer.isActive())
        beginTicking();
}

void RunController::checkOtherInstances() {
    if (m_othersChecked.isValid() && m_othersChecked.elapsed() < othersCheckMs)
        return;
    takeNextSearch([this](bool taken) {
        if (!taken) {
            noSearchFree();
            return;
        }
        m_othersHolding = 0;
        // The page sat idle while we waited: its silence is no freeze.
        m_pageAnswer.start();
        addMemoLog(QStringLiteral("took over a search: ") + currentSearchLabel());
        startTakenSearch();
    });
}

void RunController::stopRefused(const Refusal &refusal) {
    if (!isRunning())
        return;
    const QString message = refusalMessage(refusal);
    addMemoLog(QStringLiteral("refused (") + QLatin1String(refusalKindName(refusal.kind)) +
               QStringLiteral("): ") + message);
    // The refused search is not done: the stop puts it back at the head of the
    // work list, so that the searches not yet done are all still there.
    m_lastRefusal = refusal;
    Q_EMIT runRefused(message);
    stopRun(QStringLiteral("已停止：") + message);
}

void RunController::refusalReported(const QString &info, const QString &where) {
    if (SourceDriver *current = driver())
        current->refusalReported(info, where);
}

std::optional<QStringList> RunController::pageRequirements() {
    if (!isRunning())
        return std::nullopt;
    SourceDriver *current = driver();
    return current ? current->pageRequirements() : std::nullopt;
}

void RunController::pageChecked(const PageCheck &check) {
    if (!isRunning() || m_verification)
        return;
    const std::optional<SourceId> source = sourceFromNumber(m_state.dituType);
    if (!source)
        return;
    const PageVerdict verdict = judgePage(*source, check);
    switch (verdict.kind) {
    case PageVerdict::Kind::Verification: {
        m_verification = verdict.refusal;
        m_timer.stop();
        const QString message = refusalMessage(*m_verification);
        addMemoLog(QStringLiteral("verification page: ") + check.url);
        m_view.setStatusText(0, QStringLiteral("已暂停：") + message);
        Q_EMIT verificationNeeded(message);
        return;
    }
    case PageVerdict::Kind::Pause:
        // Wait, longer each time in a row, then start the search again; stop
        // when it goes on.
        addMemoLog(QStringLiteral("page not usable: ") + check.url + QLatin1Char(' ') +
                   verdict.refusal.reason);
        if (pauseAfterRefusal(m_pagePause, *this, verdict.refusal)) {
            m_restartAfterPause = true;
            return;
        }
        stopRefused(verdict.refusal);
        return;
    case PageVerdict::Kind::Stop:
        stopRefused(verdict.refusal);
        return;
    case PageVerdict::Kind::Usable:
        m_pagePause.succeeded();
        return;
    case PageVerdict::Kind::Unknown:
        return;
    }
}

KeyDayUse RunController::keyUseToday(const QString &key) {
    if (m_simulated)
        return KeyDayUse();
    if (m_startFacts) {
        const auto read = m_startFacts->keyUse.constFind({m_state.dituType, key});
        if (read != m_startFacts->keyUse.cend())
            return *read;
    }
    try {
        return m_store.call<KeyDayUse>(
            [source = m_state.dituType, &key](RunStore &store) { return store.keyUseToday(source, key); });
    } catch (const std::exception &e) {
        addMemoLog(QStringLiteral("key use not read: ") + QString::fromUtf8(e.what()));
    }
    return KeyDayUse();
}

void RunController::recordKeyUse(const QString &key, const KeyDayUse &added) {
    // The summary shows what the service said, the simulator's word included.
    if (added.stated)
        m_tally.allowanceStated(key, *added.stated);
    m_sessionKeyUse.add(m_state.dituType, key, added);
    if (m_simulated)
        return;
    try {
        // The counts share dwz.db with the listings: pending listings go first.
        if (!m_runStore->isShared())
            m_store.flush();
        m_store.tell([source = m_state.dituType, key,
                      added](RunStore &store) { store.recordKeyUse(source, key, added); },
                     QStringLiteral("key use not recorded"));
    } catch (const std::exception &e) {
        addMemoLog(QStringLiteral("key use not recorded: ") + QString::fromUtf8(e.what()));
    }
}

void RunController::continueAfterVerification() {
    if (!m_verification || !isRunning())
        return;
    m_verification.reset();
    showSearchStatus();
    restartSearch();
    m_timer.start();
}

void RunController::stopAfterVerification() {
    if (!m_verification)
        return;
    const Refusal refusal{m_verification->source, RefusalKind::Verification,
                          QStringLiteral("显示了安全验证页面"), QString()};
    m_verification.reset();
    stopRefused(refusal);
}

void RunController::restartSearch() {
    // The page starts afresh and the search with it; a source without a start
    // page navigates itself at this step.
    m_state.runStep = RunStep::NavigationPending;
    resetSearchWatch();
    m_state.sameContentCount = 0;
    m_state.idleStepCount = 0;
    if (const SourceProfile *source = sourceProfile(m_state.dituType)) {
        const QString startPage = source->startPage();
        if (!startPage.isEmpty())
            m_page.navigate(startPage);
    }
}

void RunController::stopBtnClick() {
    // Searches are left undone: not to be taken for a finished run.
    stopRun(QStringLiteral("已停止"));
}

void RunController::finishRun(int searchesLeft) {
    // Searches set aside as stalled are still to do: not a finished run. On a
    // shared store another instance may have done them since.
    if (const int stalled = m_tally.stalledCount(); stalled > 0 && searchesLeft != 0) {
        stopUnanswered(QStringLiteral("%1 个搜索没有任何进展").arg(stalled),
                       QStringLiteral("这些搜索留在采集列表中，请稍后继续采集，或换用其他数据源"));
        return;
    }
    stopRun(QStringLiteral("已完成"));
}

void RunController::stopRun(const QString &statusText) {
    // A second stop while the first puts the run away would tell it twice.
    if (m_phase == RunPhase::Stopping)
        return;
    m_timer.stop();
    m_store.dropLease();
    m_phase = RunPhase::Searching;
    m_othersHolding = 0;
    m_verification.reset();
    m_restartAfterPause = false;
    m_askAgainAfterPause = false;
    m_pagePause.reset();
    m_dataPause.reset();
    m_state.runActive = false;
    m_state.sameContentCount = 0;
    m_state.idleStepCount = 0;
    m_view.showRunning(false);
    m_view.setStatusText(0, statusText);
    m_view.setStatusText(1, QString());
    m_view.setBrowserPanelVisible(false);
    m_page.closeBrowserWindow();
    addMemoLog(QStringLiteral("----完成-----"));
    if (m_driver)
        m_driver->stop();

    // Whatever the run collected is written before anyone reads it, and the
    // search in progress goes back to the work list. Neither may keep the stop
    // from completing: a failure is told, the listings keep waiting in memory.
    const bool hadRun = m_tally.hasSearch();
    // The listings still on their way are decided and written first.
    m_intake.decideGathered();
    m_phase = RunPhase::Stopping;
    m_store.flushThen([this, statusText, hadRun](const QString &writeFailure) {
        m_store.ask<std::pair<int, QString>>(
            [](RunStore &store) -> std::pair<int, QString> {
                try {
                    store.returnTakenKeywords();
                    return {store.leftoverSearches(), QString()};
                } catch (const std::exception &e) {
                    return {-1, QString::fromUtf8(e.what())};
                }
            },
            [this, statusText, hadRun, writeFailure](const std::pair<int, QString> &left) {
                endStop(statusText, hadRun, writeFailure, left.first, left.second);
            },
            [this, statusText, hadRun, writeFailure](const QString &failure) {
                endStop(statusText, hadRun, writeFailure, -1, failure);
            });
    });
}

void RunController::endStop(const QString &statusText, bool hadRun, const QString &writeFailure,
                            int searchesLeft, const QString &workListFailure) {
    m_phase = RunPhase::Searching;
    RunSummary summary = m_tally.summary(SecretText::withoutSecrets(statusText));
    if (!writeFailure.isNull()) {
        // Listings that could not be written make any ending a failure: the
        // user is told once, and a headless run does not end as done.
        const QString message =
            QStringLiteral("有 %1 条数据尚未写入数据库：%2").arg(m_store.pendingCount()).arg(writeFailure);
        // The summary counts what the store holds; the waiting ones are named apart.
        summary.accepted = std::max<qint64>(0, summary.accepted - m_store.pendingCount());
        addMemoLog(message);
        m_view.setStatusText(1, message);
        if (m_lastError.isEmpty()) {
            m_lastError = message;
            summary.ending = QStringLiteral("已停止：出错：") + message;
            m_view.setStatusText(0, summary.ending);
            Q_EMIT errorOccurred(message);
        }
    }
    const bool leftKnown = searchesLeft >= 0;
    if (leftKnown)
        summary.searchesLeft = searchesLeft;
    else
        addMemoLog(QStringLiteral("work list not updated at stop: ") + workListFailure);
    // A work list that cannot be read is not taken for an empty one.
    if (!leftKnown)
        summary.searchesLeft = std::max(0, summary.searchTotal - summary.searchesDone);
    summary.completed = leftKnown && summary.searchesLeft == 0 && m_lastError.isEmpty() && !m_lastRefusal &&
                        writeFailure.isNull();
    // "已完成" is said of a work list with nothing left, never of one with searches to do.
    if (summary.ending == QStringLiteral("已完成") && !summary.completed) {
        summary.ending = QStringLiteral("已停止：还有 %1 项搜索未完成").arg(summary.searchesLeft);
        m_view.setStatusText(0, summary.ending);
    }
    m_lastSummary = summary;
    m_tally.runEnded();
    m_runLock.release();
    if (hadRun) {
        addMemoLog(summaryText(summary));
        m_view.showSummary(summary);
    }
    showProgress();
    Q_EMIT runStopped();
}

bool RunController::clearBtnClick() {
    if (isRunning() || storeStepPending())
        return false;
    const qint64 stored = progress().storedCount;
    if (stored > 0 &&
        !m_view.askYesNo(QStringLiteral("确定清空库中全部 %1 条数据吗？清空后不能恢复。").arg(stored)))
        return false;
    return clearStoredListings();
}

bool RunController::clearStoredListings() {
    if (isRunning() || storeStepPending() || !acquireRunLock() || !sharedStoreIdle())
        return false;
    m_acceptedBeforeRun = m_intake.acceptedTotal();
    m_intake.clearGrid();
    m_view.setStatusText(0, QString());
    m_view.setStatusText(1, QString());
    try {
        // The clearing connection must not meet a transaction of ours still open.
        m_store.close();
        m_store.call<bool>([](RunStore &store) {
            store.clearData();
            return true;
        });
    } catch (...) {
        m_runLock.release();
        throw;
    }
    m_runLock.release();
    refreshStoredCount();
    return true;
}
