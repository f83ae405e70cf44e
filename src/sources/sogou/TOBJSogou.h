#pragma once

#include "sources/SourceDriver.h"

// "TOBJ Sogou": the driver of Sogou Maps (source D), through its web page. It
// switches the page to the city, submits the query, waits for the page's
// answer, reports each result page and pages on; the search ends on the page's
// last page. A search the page leaves unanswered while the watchdog counts is
// sent again, at most three times in a row; after that the search is left to
// the run, which ends it as stalled, never as one without results.
// Step numbers and inherited names: docs/glossary.md.
class TOBJSogou : public SourceDriver {
public:
    using SourceDriver::SourceDriver;

    SourceId id() const override { return SourceId::Sogou; }
    bool askAgain() override;
    void tick() override { processDituSogou(); }
    bool recoversFromStalls() const override { return true; }
    // The query box and button the scripts use.
    std::optional<QStringList> pageRequirements() const override {
        return QStringList{QStringLiteral("#query"), QStringLiteral("#map_submit")};
    }
    void searchStarting() override { m_retryCount = 0; }
    void runStarting() override {
        m_retryCount = 0;
        m_libraryInjected = false;
    }

    // The per-tick operation ("process map Sogou").
    void processDituSogou();

    static constexpr int watchdogLimit = 5;
    static constexpr int maxRecoveries = 3;

    // Resubmissions in a row that brought no listing.
    int &sogouRetryCount() { return m_retryCount; }

private:
    // Resubmissions in a row that brought no listing ("sogou retry count"); a
    // listing handed to intake starts the count again.
    int m_retryCount = 0;
    qint64 m_lastOffered = 0;
    // jqlite was put into the page now shown; asked for again, it does not load.
    bool m_libraryInjected = false;
};
