#include "run/RunController.h"

#include "collect/PageHost.h"
#include "places/DivisionList.h"
#include "run/RunView.h"
#include "run/WorkList.h"
#include "sources/ServiceRefusals.h"
#include "sources/SourceDriver.h"
#include "sources/SourceProfile.h"
#include "util/MemoLog.h"
#include "util/TextHelpers.h"

#include <QRegularExpression>
#include <algorithm>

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
        // While the stop puts the run away (the last page's duplicate test,
        // say) the failure is the run's: its ending names it.
        if (m_phase == RunPhase::Stopping && m_lastError.isEmpty())
            m_lastError = message;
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

void RunController::storeFailed(const QString &failure) {
    if (isRunning())
        failed(failure);
}

RunProgress RunController::progress() const {
    return m_tally.progress(m_state.currentCity, m_state.currentDistrict, m_state.currentKeyword);
}

void RunController::showProgress() {
    m_view.showProgress(progress());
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

void RunController::Timer1Timer() {
    if (!isRunning() || m_verification)
        return;
    switch (m_phase) {
    case RunPhase::Searching:
        break;
    case RunPhase::WaitingForOthers:
        checkOtherInstances();
        return;
    case RunPhase::Opening:
    case RunPhase::Starting:
    case RunPhase::EndingSearch:
    case RunPhase::Stopping:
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
        m_store.writeAheadOfRunStore();
        m_store.tell([source = m_state.dituType, key,
                      added](RunStore &store) { store.recordKeyUse(source, key, added); },
                     QStringLiteral("key use not recorded"));
    } catch (const std::exception &e) {
        addMemoLog(QStringLiteral("key use not recorded: ") + QString::fromUtf8(e.what()));
    }
}
