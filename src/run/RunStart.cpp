// Starting a run: what the user typed or the store holds unfinished becomes
// the run, its work list is written and its first search claimed.

#include "run/RunController.h"

#include "collect/PageHost.h"
#include "collect/RunSteps.h"
#include "places/DivisionList.h"
#include "places/KnownPlaces.h"
#include "run/RunView.h"
#include "run/StartFacts.h"
#include "run/StoredRequest.h"
#include "run/WorkList.h"
#include "sources/SourceDriver.h"
#include "sources/SourceProfile.h"
#include "store/StoreException.h"
#include "util/MemoLog.h"
#include "util/SecretText.h"

#include <QScopeGuard>
#include <algorithm>

namespace {
const QString runningCaption = QStringLiteral("正在采集");

// The cities of a stored run, shortened for a question.
QString citiesPreview(const QStringList &cities) {
    constexpr int shown = 3;
    QString text = cities.mid(0, shown).join(QStringLiteral("、"));
    if (cities.size() > shown)
        text += QStringLiteral("…");
    return text;
}
} // namespace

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
        withStartFacts(input.keys, input.keysForRunSource, [this, input] { caijiClick(input); });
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
        withStartFacts(request.keys, {}, [this, request] { start(request); });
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
    m_store.writeAheadOfRunStore();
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

void RunController::withStartFacts(const QHash<int, QStringList> &keys, const QStringList &keysForStoredRun,
                                   const std::function<void()> &then) {
    m_phase = RunPhase::Opening;
    // A store across a network takes a moment: the click is seen to be taken.
    if (!m_store.answersAtOnce())
        m_view.setStatusText(0, QStringLiteral("正在读取共享库…"));
    // A simulated run counts no key use.
    QList<StartFacts::KeyOfSource> wanted;
    QStringList forStoredRun;
    if (!m_simulated) {
        for (auto it = keys.cbegin(); it != keys.cend(); ++it)
            for (const QString &key : it.value())
                wanted.append({it.key(), key});
        forStoredRun = keysForStoredRun;
    }
    m_store.ask<StartFacts>(
        [wanted, forStoredRun](RunStore &store) { return readStartFacts(store, wanted, forStoredRun); },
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

bool RunController::storeStepPending() const {
    return m_phase == RunPhase::Opening || m_phase == RunPhase::Stopping;
}

void RunController::resumeRun(const RunRequest &request, int storedSearchTotal) {
    if (!sourceReady(request) || !acquireRunLock())
        return;
    try {
        m_view.setBrowserPanelVisible(false);
        prepareRun(request);
        m_store.writeAheadOfRunStore();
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
