#include "startup/SourceCheck.h"

#include "run/RunController.h"
#include "startup/CommandLine.h"
#include "startup/HeadlessRunner.h"
#include "startup/HeadlessSession.h"

#include <QCoreApplication>
#include <cstdio>

SourceCheckOutcome outcomeOfRefusal(const Refusal &refusal) {
    using Kind = SourceCheckOutcome::Kind;
    SourceCheckOutcome outcome;
    outcome.detail = refusal.reason;
    switch (refusal.kind) {
    case RefusalKind::Verification:
        // The run's own words ("paused, pass the check") do not fit a check.
        outcome.kind = Kind::Verification;
        outcome.detail.clear();
        break;
    case RefusalKind::PageChanged:
    case RefusalKind::Unreadable:
        outcome.kind = Kind::PageChanged;
        break;
    case RefusalKind::Unreachable:
        outcome.kind = Kind::Unreachable;
        break;
    case RefusalKind::TooFrequent:
    case RefusalKind::KeyExhausted:
    case RefusalKind::KeyUnusable:
    case RefusalKind::Refused:
        outcome.kind = Kind::Refused;
        break;
    }
    return outcome;
}

QString sourceCheckLine(SourceId source, const SourceCheckOutcome &outcome,
                        const QList<StatedAllowance> &keyAllowances) {
    using Kind = SourceCheckOutcome::Kind;
    const QString name = QChar(u'A' + sourceNumber(source) - 1) + QLatin1Char(' ') + serviceName(source);
    QString verdict;
    switch (outcome.kind) {
    case Kind::Works:
        verdict = QStringLiteral("works (%1 listings)").arg(outcome.listings);
        break;
    case Kind::NoListings:
        verdict = QStringLiteral("no listings (the search ended without any)");
        break;
    case Kind::Refused:
        verdict = QStringLiteral("refused");
        break;
    case Kind::Verification:
        verdict = QStringLiteral("verification page");
        break;
    case Kind::PageChanged:
        verdict = QStringLiteral("page changed");
        break;
    case Kind::Unreachable:
        verdict = QStringLiteral("unreachable");
        break;
    case Kind::NoAnswer:
        verdict = QStringLiteral("no answer");
        break;
    case Kind::NotStarted:
        verdict = QStringLiteral("not started");
        break;
    case Kind::Failed:
        verdict = QStringLiteral("failed");
        break;
    }
    if (outcome.kind != Kind::Works && outcome.kind != Kind::NoListings && !outcome.detail.isEmpty())
        verdict += QStringLiteral(" (") + outcome.detail + QLatin1Char(')');
    for (const StatedAllowance &stated : keyAllowances)
        verdict += QStringLiteral("; key %1: %2 of %3 requests left today")
                       .arg(stated.key)
                       .arg(stated.allowance.left())
                       .arg(stated.allowance.dailyLimit);
    return name + QStringLiteral(": ") + verdict;
}

SourceCheck::SourceCheck(HeadlessSession &session, RunInput input, QList<SourceId> sources, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_input(std::move(input))
    , m_sources(std::move(sources)) {
    m_timeLimit.setSingleShot(true);
    connect(&m_timeLimit, &QTimer::timeout, this, &SourceCheck::timeUp);
    m_listingWatch.setInterval(250);
    connect(&m_listingWatch, &QTimer::timeout, this, [this] {
        if (!m_checking || m_pending || listingsSoFar() == 0)
            return;
        if (!m_sinceFirstListing.isValid())
            m_sinceFirstListing.start();
        else if (m_sinceFirstListing.hasExpired(afterFirstListingMs))
            conclude({SourceCheckOutcome::Kind::Works, listingsSoFar(), QString()});
    });
    RunController &run = session.run();
    session.view().setPrintStatus(false);
    session.view().setMessageHandler([this](const QString &text) { noteMessage(text); });
    connect(&run, &RunController::searchFinished, this,
            [this](int, int, const QString &, const QString &, const QString &, qint64) {
                if (!m_checking || m_pending)
                    return;
                SourceCheckOutcome outcome;
                outcome.listings = listingsSoFar();
                outcome.kind = outcome.listings > 0 ? SourceCheckOutcome::Kind::Works
                                                    : SourceCheckOutcome::Kind::NoListings;
                conclude(outcome);
            });
    connect(&run, &RunController::errorOccurred, this, [this](const QString &message) {
        if (m_checking && !m_pending)
            conclude({SourceCheckOutcome::Kind::Failed, 0, message});
    });
    connect(&run, &RunController::runStopped, this, [this] {
        if (!m_checking)
            return;
        m_timeLimit.stop();
        m_listingWatch.stop();
        SourceCheckOutcome outcome;
        if (m_pending)
            outcome = *m_pending;
        else if (const std::optional<Refusal> &refusal = m_session.run().lastRefusal())
            outcome = outcomeOfRefusal(*refusal);
        else
            outcome = {SourceCheckOutcome::Kind::Failed, 0, QStringLiteral("采集已停止")};
        record(outcome, m_session.run().lastSummary().keyAllowances);
    });
}

void SourceCheck::start() {
    QTimer::singleShot(0, this, &SourceCheck::checkNext);
}

void SourceCheck::checkNext() {
    if (++m_current >= m_sources.size()) {
        const bool allWork =
            std::all_of(m_outcomes.cbegin(), m_outcomes.cend(), [](const SourceCheckOutcome &o) {
                return o.kind == SourceCheckOutcome::Kind::Works;
            });
        QCoreApplication::exit(allWork ? exitAllWork : exitSomeFailed);
        return;
    }
    m_session.waitForFirstPage();
    m_lastMessage.clear();
    m_pending.reset();
    m_offeredAtStart = m_session.run().intake().offeredTotal();
    m_checking = true;
    // The check's own database: what a refused source left undone is not
    // offered to the next one. A file that cannot be cleared fails the start,
    // which is reported below.
    try {
        m_session.run().dbconn().clearKeyword();
    } catch (const std::exception &) {
    }
    RunInput input = m_input;
    input.source = m_sources[m_current];
    input.pausesAllowedInRow = m_pausesAllowedInRow;
    // The check's own database: nothing of another run is offered.
    input.resume = ResumeChoice::Afresh;
    m_session.run().guarded([&] { m_session.run().caijiClick(input); });
    if (!m_session.run().isRunning()) {
        record({SourceCheckOutcome::Kind::NotStarted, 0,
                m_lastMessage.isEmpty() ? QStringLiteral("未能开始采集") : m_lastMessage});
        return;
    }
    m_sinceFirstListing.invalidate();
    m_timeLimit.start(m_timeLimitMs);
    m_listingWatch.start();
}

void SourceCheck::conclude(SourceCheckOutcome outcome) {
    m_pending = std::move(outcome);
    // Not from inside the run's own signal: the stop waits until it has returned.
    QTimer::singleShot(0, this, [this] {
        if (m_session.run().isRunning())
            m_session.run().stopBtnClick();
    });
}

void SourceCheck::timeUp() {
    if (!m_checking || m_pending)
        return;
    const qint64 listings = listingsSoFar();
    if (listings > 0)
        conclude({SourceCheckOutcome::Kind::Works, listings, QString()});
    else
        conclude({SourceCheckOutcome::Kind::NoAnswer, 0,
                  QStringLiteral("%1 秒内没有结果").arg(m_timeLimitMs / 1000)});
}

void SourceCheck::record(const SourceCheckOutcome &outcome, const QList<StatedAllowance> &keyAllowances) {
    m_checking = false;
    m_outcomes.append(outcome);
    printLine(sourceCheckLine(m_sources[m_current], outcome, keyAllowances), stdout);
    QTimer::singleShot(0, this, &SourceCheck::checkNext);
}

void prepareSourceCheck(CommandLineOptions &options) {
    options.cities = QStringList{options.cities.value(0, QStringLiteral("北京市"))};
    options.keywords = QStringList{options.keywords.value(0, QStringLiteral("餐饮"))};
}

QList<SourceId> sourcesToCheck(const CommandLineOptions &options) {
    QList<SourceId> sources;
    for (const int number : options.checkedSources) {
        const std::optional<SourceId> source = sourceFromNumber(number);
        if (source && !sources.contains(*source))
            sources.append(*source);
    }
    if (sources.isEmpty())
        sources = QList<SourceId>(std::begin(allSources), std::end(allSources));
    return sources;
}

qint64 SourceCheck::listingsSoFar() const {
    return m_session.run().intake().offeredTotal() - m_offeredAtStart;
}
