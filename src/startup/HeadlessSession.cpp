#include "startup/HeadlessSession.h"

#include "collect/CapturedRequestList.h"
#include "run/StoreOpening.h"
#include "sources/KeyPool.h"
#include "startup/CommandLine.h"
#include "store/StoreAddress.h"
#include "util/SavedSettings.h"

HeadlessSession::HeadlessSession()
    : m_run(std::make_unique<RunController>(m_view, m_page, storeAddress())) {
    m_run->setObjectName(QStringLiteral("runController"));
    m_browser = std::make_unique<HiddenBrowser>(*m_run, CapturedRequestList::shared(), nullptr);
    m_page.attach(m_browser.get());
    QObject::connect(m_run.get(), &RunController::errorOccurred, m_run.get(),
                     [this](const QString &message) { m_view.tell(QStringLiteral("错误："), message); });
    QObject::connect(m_run.get(), &RunController::runRefused, m_run.get(),
                     [this](const QString &message) { m_view.tell(QStringLiteral("提示："), message); });
    // Nobody can pass a verification check: the run stops with the message.
    QObject::connect(m_run.get(), &RunController::verificationNeeded, m_run.get(),
                     [this] { m_run->stopAfterVerification(); });
}

HeadlessSession::~HeadlessSession() {
    m_page.attach(nullptr);
    m_browser.reset();
}

bool HeadlessSession::open() {
    if (const std::optional<StoreProblem> problem = openStore(m_run->dbconn())) {
        m_openFailureStatus = problem->sharedStore ? 2 : 1;
        m_view.tell(problem->critical ? QStringLiteral("错误：") : QStringLiteral("提示："),
                    problem->message);
        return false;
    }
    m_run->refreshStoredCount();
    return true;
}

void HeadlessSession::waitForFirstPage() {
    m_browser->waitForFirstPage();
}

RunInput inputFromOptions(const CommandLineOptions &options) {
    const SavedSettings saved = readSavedSettings();
    RunInput input;
    input.source = sourceFromNumber(options.source).value_or(SourceId::Amap);
    input.cityText = options.cities.join(QLatin1Char('\n'));
    input.keywordText = options.keywords.join(QLatin1Char('\n'));
    input.excludeText = options.exclude;
    input.options.noLandline = options.noLandline;
    input.options.contactOnly = options.contactOnly;
    input.options.dedupByPhone = options.dedupByPhone.value_or(saved.dedupByPhone);
    input.countyLevel = !options.noCounty;
    input.splitCutSearches = !options.noSplit;
    input.keyRateCap = options.keyRate.value_or(saved.keyRateCap);
    input.keys.insert(sourceNumber(SourceId::Tencent), parseKeyList(saved.tencentKeys));
    input.keys.insert(sourceNumber(SourceId::Tianditu), parseKeyList(saved.tiandituKeys));
    // --key gives the keys of the run's source: Tianditu's for source G,
    // Tencent's otherwise.
    if (!options.key.isEmpty()) {
        const SourceId keyed = input.source == SourceId::Tianditu ? SourceId::Tianditu : SourceId::Tencent;
        input.keys.insert(sourceNumber(keyed), parseKeyList(options.key));
        input.keysForRunSource = parseKeyList(options.key);
    }
    if (options.retryPauses)
        input.pausesAllowedInRow = *options.retryPauses;
    input.resume = ResumeChoice::Ask;
    return input;
}
