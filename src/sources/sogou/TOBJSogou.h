#pragma once

#include "sources/SourceDriver.h"

// "TOBJ Sogou": the driver of Sogou Maps (source D), through its web page. It
// switches the page to the city, submits the query, reports each result page
// and pages on. A stall is its own to deal with: the page is asked whether it
// is still loading (resubmit, at most three times) or done. A recovery that
// never answers (the page has lost its script library, so the script throws)
// counts as a fruitless one too: the search still ends.
// Step numbers and inherited names: docs/glossary.md.
class TOBJSogou : public SourceDriver {
public:
    using SourceDriver::SourceDriver;

    SourceId id() const override { return SourceId::Sogou; }
    void tick() override { processDituSogou(); }
    bool recoversFromStalls() const override { return true; }
    // The query box and button the scripts use.
    std::optional<QStringList> pageRequirements() const override {
        return QStringList{QStringLiteral("#query"), QStringLiteral("#map_submit")};
    }
    void searchStarting() override { m_recoveryUnanswered = false; }
    void runStarting() override {
        m_recoveryUnanswered = false;
        m_retryCount = 0;
    }

    // The per-tick operation ("process map Sogou").
    void processDituSogou();

    static constexpr int watchdogLimit = 5;
    static constexpr int maxRecoveries = 3;
    // Recoveries in a row that brought no listing.
    int &sogouRetryCount() { return m_retryCount; }

private:
    // The recovery script ran and the page has not answered it yet.
    bool m_recoveryUnanswered = false;
    // Recoveries in a row that brought no listing ("sogou retry count"); a
    // listing handed to intake starts the count again.
    int m_retryCount = 0;
    qint64 m_lastOffered = 0;
};
