#include "run/RunController.h"

#include "collect/InputParsing.h"
#include "collect/PageHost.h"
#include "collect/RunSteps.h"
#include "collect/RunView.h"
#include "places/DistrictExpansion.h"
#include "places/DivisionList.h"
#include "sources/AmapSettings.h"
#include "sources/KeyPool.h"
#include "sources/SourceDriver.h"
#include "sources/SourceFactory.h"
#include "sources/SourceTable.h"
#include "util/MemoLog.h"
#include "util/TextHelpers.h"

#include <QDateTime>
#include <QLockFile>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>

namespace {
const QString startCaptionIdle = QStringLiteral("开始采集");
const QString startCaptionRunning = QStringLiteral("正在采集");
constexpr int maxInputLines = 100;
constexpr int idleTicksBeforeFire = 12;
constexpr int minimumKeyLength = 10;
// Place searches a day of a personal Tencent developer key, as the service documents it.
constexpr int tencentPersonalDailyQuota = 200;

// Whether the key box holds at least one key long enough to be one.
bool hasPlausibleKey(const QString &keyText) {
    const QStringList keys = parseKeyList(keyText);
    return std::any_of(keys.cbegin(), keys.cend(),
                       [](const QString &key) { return key.size() >= minimumKeyLength; });
}

// The cities of a stored run, shortened for a question.
QString citiesPreview(const QStringList &cities) {
    constexpr int shown = 3;
    QString text = cities.mid(0, shown).join(QStringLiteral("、"));
    if (cities.size() > shown)
        text += QStringLiteral("…");
    return text;
}

// Whether city + "@@@" + district + "@@@" + keyword splits back into the same three parts.
bool joinsIntoEntry(const QString &city, const QString &district, const QString &keyword) {
    const QString entry = city + QStringLiteral("@@@") + district + QStringLiteral("@@@") + keyword;
    return splitString(entry, QStringLiteral("@@@")) == QStringList{city, district, keyword};
}
} // namespace

RunController::RunController(RunView &view, PageHost &page, const QString &databasePath, QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_page(page)
    , m_dbconn(databasePath)
    , m_store(databasePath)
    , m_intake(m_state, m_view, m_grid, m_store) {
    m_timer.setObjectName(QStringLiteral("Timer1"));
    m_timer.setInterval(1500);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (guarded([this] { Timer1Timer(); }) && isRunning())
            showProgress();
    });
    connect(&m_store, &ListingStore::writeFailed, this, [this](const QString &message, bool busy) {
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
    const std::optional<SourceId> source = sourceFromNumber(m_state.dituType);
    if (!source)
        return nullptr;
    if (!m_driver || m_driver->id() != *source)
        m_driver = makeSourceDriver(*source, *this);
    return m_driver.get();
}

void RunController::setDriver(std::unique_ptr<SourceDriver> driver) {
    m_driver = std::move(driver);
    if (m_driver)
        m_state.dituType = sourceNumber(m_driver->id());
}

LoadEndScript RunController::pageLoadEnded() {
    // The view reports the main frame's load end only, after its sub-frames: that
    // is the page's last load end, which takes any step from -2 up to 1.
    if (m_state.runStep < RunStep::StartSearch)
        m_state.runStep = RunStep::StartSearch;
    SourceDriver *current = driver();
    return current ? current->loadEndScript() : LoadEndScript::None;
}

bool RunController::isRunning() const {
    return m_view.isStopEnabled();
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

bool RunController::sourceReady(SourceId source) {
    if (source == SourceId::Tencent && !hasPlausibleKey(m_view.tencentKey())) {
        m_view.showSettingsDialog();
        return false;
    }
    // The AMap page cannot load its API without the user's key.
    if (source == SourceId::Amap && AmapSettings::amapKey().isEmpty()) {
        m_view.showMessage(QStringLiteral("数据源A需要高德地图 Key：请在参数设置中填写高德 Key 和安全密钥"
                                          "（即 app/app.ini 的 [services] 中的 amapKey、amapSecurityCode）"
                                          "后再开始采集"));
        m_view.setStatusText(0, QString());
        return false;
    }
    return true;
}

bool RunController::acquireRunLock() {
    // Two programs on one file would share, and empty, each other's work list.
    if (!m_runLock)
        m_runLock = std::make_unique<QLockFile>(m_dbconn.databasePath() + QStringLiteral(".running"));
    m_runLock->setStaleLockTime(0); // a lock counts as long as the program holding it lives
    if (m_runLock->isLocked() || m_runLock->tryLock(0))
        return true;
    if (m_runLock->error() != QLockFile::LockFailedError) {
        // No lock file can be made beside the database (a read-only folder):
        // the run goes ahead, and a database it cannot write stops it.
        addMemoLog(QStringLiteral("run lock not taken: %1").arg(int(m_runLock->error())));
        return true;
    }
    m_view.showMessage(QStringLiteral("另一个 Quorvant 正在使用同一个数据库文件（%1）采集或清空，"
                                      "请等它结束后再试")
                           .arg(m_dbconn.databasePath()));
    m_view.setStatusText(0, QString());
    return false;
}

bool RunController::offerResume() {
    int left = 0;
    try {
        left = m_dbconn.leftoverSearches();
    } catch (const std::exception &e) {
        addMemoLog(QStringLiteral("work list not read: ") + QString::fromUtf8(e.what()));
        return false;
    }
    if (left == 0)
        return false;
    const std::optional<RunParameters> parameters = loadRunParameters(m_dbconn.databasePath());
    const SourceInfo *source = parameters ? sourceInfo(parameters->source) : nullptr;
    if (!source)
        return false;
    const QString question = QStringLiteral("上次的采集还有 %1 项未完成（%2，城市%3），继续上次的采集吗？")
                                 .arg(left)
                                 .arg(QString::fromUtf8(source->label), citiesPreview(parameters->cities));
    if (!m_view.askToResume(question))
        return false;
    m_view.applyRunParameters(*parameters);
    resumeRun(*parameters);
    return true;
}

void RunController::caijiClick() {
    if (isRunning())
        return;
    if (offerResume())
        return;
    const std::optional<SourceId> checked = sourceFromNumber(m_view.checkedSource());
    if (!checked)
        return;
    if (checked == SourceId::Tencent && !sourceReady(*checked))
        return;
    m_view.setBrowserPanelVisible(false);
    m_view.setStatusText(0, QStringLiteral("初始化城市"));
    initInputCity();
    m_view.setStatusText(0, QStringLiteral("初始化关键词"));
    initInputKeyword();

    if (m_state.cityList.isEmpty()) {
        m_view.showMessage(QStringLiteral("请选择城市或者输入城市"));
        m_view.setStatusText(0, QString());
        return;
    }
    if (m_state.keywordList.isEmpty()) {
        m_view.showMessage(QStringLiteral("请输入关键词"));
        m_view.setStatusText(0, QString());
        return;
    }
    // Work-list entries are joined with "@@@": a name that would split wrongly is
    // refused before anything starts.
    if (const QString bad = firstUnsplittableInput(); !bad.isNull()) {
        m_view.showMessage(QStringLiteral("城市或关键词不能含有“@@@”，城市也不能以“@”结尾：") + bad);
        m_view.setStatusText(0, QString());
        return;
    }
    if (!sourceReady(*checked))
        return;
    if (m_view.startCaption() != startCaptionIdle || !acquireRunLock())
        return;

    try {
        startRun(*checked);
    } catch (...) {
        // A run the database refused to set up must not be left half started.
        abandonStart();
        throw;
    }
}

void RunController::startRun(SourceId checked) {
    const QString excludeText = trimBlanks(m_view.excludeText());
    const QString startPage =
        prepareRun(checked, excludeText.isEmpty() ? QStringList() : parseExcludeWords(excludeText));

    // The work list lives in the same file as the listings: waiting listings are
    // written first so that the work-list connection never waits on them.
    m_store.flush();
    m_dbconn.clearKeyword();
    const QStringList hybridList = buildWorkList();
    m_dbconn.addKeyword(m_state.dituType, hybridList, m_state.excludeList);
    m_searchTotal = int(hybridList.size());
    saveRunParameters(m_dbconn.databasePath(),
                      {m_state.dituType, m_state.cityList, m_state.keywordList, m_state.excludeList,
                       m_view.noLandline(), m_view.contactOnly(), m_view.countyLevel(), m_view.dedupByPhone(),
                       m_searchTotal,
                       QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    if (m_state.isSource(SourceId::Tencent))
        warnAboutQuota(m_searchTotal);
    launchRun(startPage);
}

void RunController::resumeRun(const RunParameters &parameters) {
    const std::optional<SourceId> source = sourceFromNumber(parameters.source);
    if (!source || !sourceReady(*source) || !acquireRunLock())
        return;
    try {
        m_view.setBrowserPanelVisible(false);
        m_state.cityList = parameters.cities;
        m_state.keywordList = parameters.keywords;
        const QString startPage = prepareRun(*source, parameters.excludeWords);
        m_store.flush();
        // The search in progress when the run ended is done again from its start.
        m_dbconn.returnTakenKeywords();
        const int left = m_dbconn.leftoverSearches();
        m_searchTotal = std::max(parameters.searchTotal, left);
        m_searchesBefore = m_searchTotal - left;
        m_searchIndex = m_searchesBefore;
        addMemoLog(QStringLiteral("resumed: %1 of %2 left").arg(left).arg(m_searchTotal));
        launchRun(startPage);
    } catch (...) {
        abandonStart();
        throw;
    }
}

QString RunController::prepareRun(SourceId source, const QStringList &excludeWords) {
    m_lastRefusal.reset();
    m_lastError.clear();
    m_view.setStartButton(startCaptionRunning, true);
    m_view.setStatusText(0, startCaptionRunning);
    m_view.setStopEnabled(true);
    m_view.setStartButton(startCaptionRunning, false);
    m_state.runActive = true;

    clearOrInit();
    m_state.excludeList = excludeWords;
    m_state.runStep = RunStep::NavigationPending;
    m_timer.setInterval(defaultTickIntervalMs);

    m_searchIndex = 0;
    m_searchesBefore = 0;
    m_searchesDone = 0;
    m_emptySearches.clear();
    m_cappedSearches.clear();
    m_divisionLines.reset();
    m_acceptedAtRunStart = m_intake.acceptedTotal();
    m_duplicatesAtRunStart = m_intake.duplicateTotal();
    m_filteredAtRunStart = m_intake.filteredTotal();
    m_runClock.start();

    QString startPage;
    if (m_page.browserExists()) {
        const SourceInfo &info = sourceInfo(source);
        m_state.dituType = sourceNumber(source);
        if (info.intervalMs != defaultTickIntervalMs)
            m_timer.setInterval(info.intervalMs);
        startPage = sourceStartPage(source);
        m_state.dataSourceLabel = QString::fromUtf8(info.label);
        if (SourceDriver *current = driver())
            current->runStarting();
    }
    return startPage;
}

void RunController::launchRun(const QString &startPage) {
    m_storedAtRunStart = countStoredListings();
    if (m_storedAtRunStart > 0)
        m_view.setStatusText(1, storedCountText(m_storedAtRunStart) +
                                    QStringLiteral("，与库中数据重复的将跳过（去重）"));
    if (!takeNextSearch()) {
        stopBtnClick();
        return;
    }
    m_acceptedAtSearchStart = m_intake.acceptedTotal();
    m_offeredAtSearchStart = offeredTotal();
    m_view.setStatusText(0, QStringLiteral("正在采集：") + m_state.currentCity + QLatin1Char(' ') +
                                m_state.currentKeyword);
    showProgress();
    // Every check and every box is behind us: only now do the ticks begin.
    if (!startPage.isEmpty())
        m_page.navigate(startPage);
    m_timer.start();
}

bool RunController::takeNextSearch() {
    const std::optional<QStringList> entry = takeNextKeyword(m_dbconn);
    addMemoLog(QStringLiteral("getKeyword= ") + (entry ? entry->value(0) : QString()));
    if (!entry)
        return false;
    const QStringList parts = splitString(entry->value(0), QStringLiteral("@@@"));
    if (parts.size() != 3)
        return false;
    m_state.currentCity = parts[0];
    m_state.currentDistrict = parts[1];
    m_state.currentKeyword = parts[2];
    ++m_searchIndex;
    return true;
}

RunProgress RunController::progress() const {
    RunProgress p;
    p.storedCount = m_storedAtRunStart + (m_intake.acceptedTotal() - m_acceptedAtRunStart);
    if (m_searchIndex == 0)
        return p;
    p.searchIndex = m_searchIndex;
    p.searchTotal = m_searchTotal;
    p.searchesDone = m_searchesDone;
    p.searchesBefore = m_searchesBefore;
    p.city = m_state.currentCity;
    p.district = m_state.currentDistrict;
    p.keyword = m_state.currentKeyword;
    p.accepted = m_intake.acceptedTotal() - m_acceptedAtRunStart;
    p.duplicates = m_intake.duplicateTotal() - m_duplicatesAtRunStart;
    p.filtered = m_intake.filteredTotal() - m_filteredAtRunStart;
    p.elapsedMs = m_runClock.isValid() ? m_runClock.elapsed() : 0;
    return p;
}

void RunController::showProgress() {
    m_view.showProgress(progress());
}

qint64 RunController::countStoredListings() {
    return m_dbconn.storedListingCount() + m_store.pendingCount();
}

void RunController::refreshStoredCount() {
    try {
        m_storedAtRunStart = countStoredListings();
        m_acceptedAtRunStart = m_intake.acceptedTotal();
    } catch (const std::exception &e) {
        addMemoLog(QStringLiteral("stored count not read: ") + QString::fromUtf8(e.what()));
    }
    if (!isRunning())
        showProgress();
}

RunSummary RunController::summarize(const QString &ending) const {
    RunSummary summary;
    const RunProgress p = progress();
    summary.searchesDone = m_searchesDone;
    summary.searchTotal = m_searchTotal;
    summary.accepted = p.accepted;
    summary.duplicates = p.duplicates;
    summary.filtered = p.filtered;
    summary.emptySearches = m_emptySearches;
    summary.cappedSearches = m_cappedSearches;
    summary.durationMs = p.elapsedMs;
    summary.ending = ending;
    return summary;
}

void RunController::abandonStart() {
    m_timer.stop();
    m_runLock.reset();
    m_state.runActive = false;
    m_view.setStopEnabled(false);
    m_view.setStartButton(startCaptionIdle, true);
    m_view.setStatusText(0, QString());
    m_searchIndex = 0;
}

QString RunController::firstUnsplittableInput() const {
    for (const QString &city : m_state.cityList) {
        if (!joinsIntoEntry(trimBlanks(city), QString(), QStringLiteral("x")) ||
            !joinsIntoEntry(city, QString(), QStringLiteral("x")))
            return city;
    }
    for (const QString &keyword : m_state.keywordList) {
        if (!joinsIntoEntry(QStringLiteral("x"), QString(), trimBlanks(keyword)))
            return keyword;
    }
    return QString();
}

QStringList RunController::buildWorkList() {
    const SourceInfo *source = sourceInfo(m_state.dituType);
    // With keys, Tianditu searches by area code, and one city-wide search
    // stops far short of a city's listings: it goes district by district too.
    const bool tiandituWithKeys =
        source && source->id == SourceId::Tianditu && !parseKeyList(m_view.tiandituKeys()).isEmpty();
    const bool expand = source && (source->expandsDistricts || tiandituWithKeys);
    const bool allLevels = m_view.countyLevel();
    // The list is read once per start. When it cannot be read the user is told, and
    // the cities are still searched as a whole.
    std::optional<QStringList> divisionLines;
    bool divisionListTried = false;
    QStringList hybridList;
    for (int i = 0; i < m_state.cityList.size(); ++i) {
        const QString &city = m_state.cityList[i];
        QStringList districts;
        const QString shortName = expand ? cityShortName(city) : QString();
        if (!shortName.isEmpty()) {
            if (!divisionListTried) {
                divisionListTried = true;
                QString error;
                divisionLines =
                    loadDivisionLines(m_divisionFile.isEmpty() ? divisionFilePath() : m_divisionFile, &error);
                if (!divisionLines)
                    m_view.showMessage(error);
            }
            if (divisionLines)
                districts = getDistrictsOfCity(districtLookupName(city, shortName, *divisionLines),
                                               *divisionLines, allLevels);
        }
        for (int j = 0; j < m_state.keywordList.size(); ++j) {
            const QString keyword = trimBlanks(m_state.keywordList[j]);
            hybridList.append(trimBlanks(city) + QStringLiteral("@@@@@@") + keyword);
            for (const QString &district : districts) {
                // A name from an edited division list that would not split back is left out;
                // the city-level search still covers it.
                if (joinsIntoEntry(city, district, keyword))
                    hybridList.append(city + QStringLiteral("@@@") + district + QStringLiteral("@@@") +
                                      keyword);
                else
                    addMemoLog(QStringLiteral("district skipped: ") + district);
            }
        }
    }
    return hybridList;
}

bool RunController::initInputCity() {
    const SourceInfo *source = sourceInfo(m_view.checkedSource());
    const bool nameOnly = source && source->cityNameOnly;
    const bool mapbar = source && source->id == SourceId::Mapbar;
    m_state.cityList = m_view.selectedCities(!nameOnly);

    const QString text = m_view.cityMemoText();
    if (memoLineCount(text) > maxInputLines) {
        m_view.showMessage(QStringLiteral("输入太多城市"));
        return false;
    }
    for (const QString &piece : splitInputBox(text)) {
        const QString trimmed = trimBlanks(piece);
        if (trimmed.isEmpty())
            continue;
        if (nameOnly && !mapbar) {
            // Tencent and AMap: the name with every blank taken out.
            m_state.cityList.append(QString(piece).remove(QLatin1Char(' ')));
        } else if (mapbar) {
            const bool needsShortName = trimmed.contains(QLatin1Char(' ')) || trimmed.size() >= 5;
            m_state.cityList.append(needsShortName ? cityShortName(piece) : trimmed);
        } else {
            m_state.cityList.append(trimmed);
        }
    }
    return true;
}

bool RunController::initInputKeyword() {
    m_state.keywordList.clear();
    const QString text = m_view.keywordMemoText();
    if (memoLineCount(text) > maxInputLines) {
        m_view.showMessage(QStringLiteral("输入太多关键词，超过了100个"));
        return false;
    }
    for (const QString &piece : splitInputBox(text)) {
        const QString trimmed = trimBlanks(piece);
        if (!trimmed.isEmpty())
            m_state.keywordList.append(trimmed);
    }
    return true;
}

void RunController::clearOrInit() {
    m_state.searchAreaList.clear();
    m_state.excludeList.clear();
    m_state.currentDistrict.clear();
    m_state.sameContentCount = 0;
    m_state.idleStepCount = 0;
    m_state.tengxunTotal = 0;
    m_state.tianPageIndex = 0;
    m_state.amapPageIndex = 0;
}

void RunController::Timer1Timer() {
    if (!m_view.isStopEnabled() || m_verification)
        return;
    if (m_restartAfterPause) {
        if (m_pagePause.active())
            return;
        m_restartAfterPause = false;
        restartSearch();
        return;
    }
    if (SourceDriver *current = driver())
        current->tick();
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
    // A source that recovers from a stall itself (Sogou) keeps its search.
    SourceDriver *current = driver();
    if (!current || !current->recoversFromStalls())
        commonCompletedQuery();
    return true;
}

qint64 RunController::offeredTotal() const {
    return m_intake.acceptedTotal() + m_intake.duplicateTotal() + m_intake.filteredTotal();
}

QString RunController::currentSearchLabel() const {
    return QStringList{m_state.currentCity, m_state.currentDistrict, m_state.currentKeyword}
        .filter(QRegularExpression(QStringLiteral("\\S")))
        .join(QLatin1Char(' '));
}

void RunController::searchReachedLimit() {
    const QString label = currentSearchLabel();
    if (!m_cappedSearches.contains(label))
        m_cappedSearches.append(label);
}

const QStringList &RunController::divisionLines() {
    if (!m_divisionLines) {
        m_divisionLines = loadDivisionLines(m_divisionFile.isEmpty() ? divisionFilePath() : m_divisionFile)
                              .value_or(QStringList());
    }
    return *m_divisionLines;
}

void RunController::commonCompletedQuery() {
    if (m_searchIndex > 0) {
        const qint64 accepted = m_intake.acceptedTotal() - m_acceptedAtSearchStart;
        ++m_searchesDone; // counted before the report, which shows the totals
        Q_EMIT searchFinished(m_searchIndex, m_searchTotal, m_state.currentCity, m_state.currentDistrict,
                              m_state.currentKeyword, accepted);
        // A search whose listings were all duplicates or filtered out still
        // found something.
        if (offeredTotal() == m_offeredAtSearchStart)
            m_emptySearches.append(currentSearchLabel());
    }
    m_state.currentCity.clear();
    m_state.currentDistrict.clear();
    m_state.currentKeyword.clear();

    // The search's listings are in the file before the search leaves the work
    // list: a crash in between repeats the search rather than losing listings.
    m_store.flush();
    m_dbconn.finishTakenKeyword();
    if (takeNextSearch()) {
        m_state.runStep = RunStep::StartSearch;
        if (SourceDriver *current = driver())
            current->searchStarting();
        addMemoLog(QStringLiteral("resultNumLabel.Caption:") + m_view.counterText());
        m_intake.clearDataIftoomany();
        addMemoLog(QStringLiteral("changed to ") + m_state.currentCity + QLatin1Char(' ') +
                   m_state.currentDistrict + QLatin1Char(' ') + m_state.currentKeyword);
        if (!trimBlanks(m_state.currentCity).isEmpty())
            m_view.setStatusText(0, QStringLiteral("正在采集：") + m_state.currentCity + QLatin1Char(' ') +
                                        m_state.currentKeyword);
        m_acceptedAtSearchStart = m_intake.acceptedTotal();
    m_offeredAtSearchStart = offeredTotal();
        showProgress();
    }
    if (m_state.currentCity.isEmpty() && m_state.currentDistrict.isEmpty()) {
        m_state.runStep = RunStep::RunEnded;
        stopBtnClick();
    }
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
    const QString status = QStringLiteral("HTTP ") + QString::number(check.httpStatus);
    if (check.verification) {
        m_verification =
            Refusal{*source, RefusalKind::Verification, QStringLiteral("显示了安全验证页面，采集已暂停"),
                    QStringLiteral("请在显示的页面中完成验证后继续")};
        m_timer.stop();
        const QString message = refusalMessage(*m_verification);
        addMemoLog(QStringLiteral("verification page: ") + check.url);
        m_view.setStatusText(0, QStringLiteral("已暂停：") + message);
        Q_EMIT verificationNeeded(message);
        return;
    }
    // Too frequent, no server reached, or a server error: wait, longer each
    // time in a row, then start the search again; stop when it goes on.
    std::optional<Refusal> passing;
    if (check.httpStatus == 429)
        passing = Refusal{*source, RefusalKind::TooFrequent,
                          QStringLiteral("请求过于频繁（") + status + QStringLiteral("）"), QString()};
    else if (!check.loadError.isEmpty())
        passing = Refusal{*source, RefusalKind::Unreachable,
                          QStringLiteral("无法访问（") + check.loadError + QStringLiteral("）"), QString()};
    else if (check.httpStatus >= 500)
        passing = Refusal{*source, RefusalKind::Unreachable,
                          QStringLiteral("服务出错（") + status + QStringLiteral("）"), QString()};
    if (passing) {
        addMemoLog(QStringLiteral("page not usable: ") + check.url + QLatin1Char(' ') + passing->reason);
        if (m_pagePause.begin(m_state.pausesAllowedInRow)) {
            m_restartAfterPause = true;
            m_view.setStatusText(1, pauseText(*passing, m_pagePause));
            return;
        }
        stopRefused(*passing);
        return;
    }
    if (check.httpStatus == 403 || check.httpStatus == 401) {
        stopRefused({*source, RefusalKind::Refused,
                     QStringLiteral("拒绝访问（") + status + QStringLiteral("）"),
                     QStringLiteral("请稍后再试，或换用其他数据源")});
        return;
    }
    if (!check.missing.isEmpty()) {
        stopRefused({*source, RefusalKind::PageChanged,
                     QStringLiteral("页面缺少采集所需的元素（") + check.missing.join(QStringLiteral("、")) +
                         QStringLiteral("）"),
                     QString()});
        return;
    }
    if (check.httpStatus >= 200 && check.httpStatus < 300)
        m_pagePause.succeeded();
}

KeyDayUse RunController::keyUseToday(const QString &key) {
    try {
        return KeyUsageBook(m_dbconn.databasePath()).today(m_state.dituType, key);
    } catch (const std::exception &e) {
        addMemoLog(QStringLiteral("key use not read: ") + QString::fromUtf8(e.what()));
    }
    return KeyDayUse();
}

void RunController::recordKeyUse(const QString &key, const KeyDayUse &added) {
    try {
        // The counts share the file with the listings: pending listings go first.
        m_store.flush();
        KeyUsageBook(m_dbconn.databasePath())
            .record(m_state.dituType, key, added.requests, added.refusals, added.refusedForDay);
    } catch (const std::exception &e) {
        addMemoLog(QStringLiteral("key use not recorded: ") + QString::fromUtf8(e.what()));
    }
}

void RunController::warnAboutQuota(int searches) {
    int left = 0;
    for (const QString &key : parseKeyList(m_view.tencentKey())) {
        const KeyDayUse use = keyUseToday(key);
        if (!use.refusedForDay)
            left += std::max(0, tencentPersonalDailyQuota - use.requests);
    }
    if (searches <= left)
        return;
    const QString text =
        QStringLiteral("本次共 %1 个搜索，每个搜索至少请求一次；按个人开发者每个 Key 每日约 %2 次计，"
                       "这些 Key 今日约剩 %3 次，可能不够用。用完后采集会停止，未完成的搜索会保留。")
            .arg(searches)
            .arg(tencentPersonalDailyQuota)
            .arg(left);
    m_view.showMessage(text);
}

void RunController::continueAfterVerification() {
    if (!m_verification || !isRunning())
        return;
    m_verification.reset();
    m_view.setStatusText(0, QStringLiteral("正在采集：") + m_state.currentCity + QLatin1Char(' ') +
                                m_state.currentKeyword);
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
    m_state.sameContentCount = 0;
    m_state.idleStepCount = 0;
    if (const std::optional<SourceId> source = sourceFromNumber(m_state.dituType)) {
        const QString startPage = sourceStartPage(*source);
        if (!startPage.isEmpty())
            m_page.navigate(startPage);
    }
}

void RunController::stopBtnClick() {
    stopRun(QStringLiteral("已完成"));
}

void RunController::stopRun(const QString &statusText) {
    m_timer.stop();
    m_verification.reset();
    m_restartAfterPause = false;
    m_pagePause.reset();
    m_state.runActive = false;
    m_state.sameContentCount = 0;
    m_state.idleStepCount = 0;
    m_view.setStopEnabled(false);
    m_view.setStartButton(startCaptionIdle, true);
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
    const bool hadRun = m_searchIndex > 0;
    RunSummary summary = summarize(statusText);
    const QString writeFailure = m_store.tryFlush();
    if (!writeFailure.isNull()) {
        // Listings that could not be written make any ending a failure: the
        // user is told once, and a headless run does not end as done.
        const QString message =
            QStringLiteral("有 %1 条数据尚未写入数据库：%2").arg(m_store.pendingCount()).arg(writeFailure);
        addMemoLog(message);
        m_view.setStatusText(1, message);
        if (m_lastError.isEmpty()) {
            m_lastError = message;
            summary.ending = QStringLiteral("已停止：出错：") + message;
            m_view.setStatusText(0, summary.ending);
            Q_EMIT errorOccurred(message);
        }
    }
    try {
        m_dbconn.returnTakenKeywords();
        summary.searchesLeft = m_dbconn.leftoverSearches();
    } catch (const std::exception &e) {
        addMemoLog(QStringLiteral("work list not updated at stop: ") + QString::fromUtf8(e.what()));
    }
    summary.completed =
        summary.searchesLeft == 0 && m_lastError.isEmpty() && !m_lastRefusal && writeFailure.isNull();
    m_lastSummary = summary;
    m_searchIndex = 0;
    m_runLock.reset();
    if (hadRun) {
        addMemoLog(summaryText(summary));
        m_view.showSummary(summary);
    }
    showProgress();
    Q_EMIT runStopped();
}

bool RunController::clearBtnClick() {
    if (m_view.isStopEnabled())
        return false;
    const qint64 stored = progress().storedCount;
    if (stored > 0 &&
        !m_view.askYesNo(QStringLiteral("确定清空库中全部 %1 条数据吗？清空后不能恢复。").arg(stored)))
        return false;
    return clearStoredListings();
}

bool RunController::clearStoredListings() {
    if (m_view.isStopEnabled() || !acquireRunLock())
        return false;
    const std::unique_ptr<QLockFile> lock = std::move(m_runLock);
    m_intake.clearGrid();
    m_view.setStatusText(0, QString());
    m_view.setStatusText(1, QString());
    // The clearing connection must not meet a transaction of ours still open.
    m_store.close();
    m_dbconn.clearData();
    refreshStoredCount();
    return true;
}
