#pragma once

#include "collect/Refusal.h"
#include "collect/SourceId.h"
#include "run/RunInput.h"
#include "run/RunProgress.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

class HeadlessSession;

// How one source fared in the health check.
struct SourceCheckOutcome {
    enum class Kind {
        Works,        // the search brought listings
        NoListings,   // the search ended without any
        Refused,      // the service said no (a key, a limit, another reason it named)
        Verification, // a verification page instead of results
        PageChanged,  // the page lacks what the source's scripts work with
        Unreachable,  // no server answered
        NoAnswer,     // nothing came within the time limit, and nothing said why
        NotStarted,   // the run did not start (a key or setting missing)
        Failed,       // the run failed for another reason (the database, say)
    };
    Kind kind = Kind::Failed;
    qint64 listings = 0;
    QString detail; // the reason, in the user's language
};

// The outcome a refusal that stopped a run stands for.
SourceCheckOutcome outcomeOfRefusal(const Refusal &refusal);

// One line of the check's report: "C 百度地图: works (20 listings)", and what
// the service stated of its keys: "; key ABCD…: 163 of 200 requests left today".
QString sourceCheckLine(SourceId source, const SourceCheckOutcome &outcome,
                        const QList<StatedAllowance> &keyAllowances = {});

// `quorvant --check-sources`: one small search per source, one after another
// in the same headless session, and one line per source on standard
// output. A source's check ends when the source refuses, when its first search
// ends, a few seconds after its first listings have arrived (a whole city can
// take minutes), or after the time limit. The event loop ends with 0 when every
// source worked, 3 otherwise.
class SourceCheck : public QObject {
    Q_OBJECT
public:
    // input gives the city, keyword, options and keys of every source's search.
    SourceCheck(HeadlessSession &session, RunInput input, QList<SourceId> sources, QObject *parent = nullptr);

    // How long one source may take; two minutes unless set.
    void setTimeLimitMs(int ms) { m_timeLimitMs = ms; }
    // Pauses in a row a source may take before its check ends (see pausesAllowedInRow).
    void setPausesAllowedInRow(int pauses) { m_pausesAllowedInRow = pauses; }
    // A message the program would have shown (why a run did not start, say).
    void noteMessage(const QString &text) { m_lastMessage = text; }

    // Starts with the first source; the event loop must run.
    void start();

    const QList<SourceCheckOutcome> &outcomes() const { return m_outcomes; }

    // A check does not wait a minute for a service that keeps saying "too
    // frequent" or does not answer: two pauses (one and two seconds), then it
    // reports what it saw.
    static constexpr int pausesAllowedInRow = 2;
    // Listings have come: this long for a refusal of the next pages.
    static constexpr int afterFirstListingMs = 5000;
    static constexpr int exitAllWork = 0;
    static constexpr int exitSomeFailed = 3;

private:
    void checkNext();
    // Ends the current source's check with an outcome; stops its run if needed.
    void conclude(SourceCheckOutcome outcome);
    void timeUp();
    // The current source's outcome is final: report it, with the keys'
    // allowances the service stated during the check, and go on.
    void record(const SourceCheckOutcome &outcome, const QList<StatedAllowance> &keyAllowances = {});

    HeadlessSession &m_session;
    RunInput m_input;
    QList<SourceId> m_sources;
    QList<SourceCheckOutcome> m_outcomes;
    int m_current = -1;
    bool m_checking = false;
    std::optional<SourceCheckOutcome> m_pending; // decided, waiting for the run to stop
    QString m_lastMessage;
    // Listings the source handed in, duplicates and filtered ones included:
    // what the service answered, whatever the check's earlier sources found.
    qint64 listingsSoFar() const;
    qint64 m_offeredAtStart = 0;
    QTimer m_timeLimit;
    // Watches for the first listings, and how long ago they came.
    QTimer m_listingWatch;
    QElapsedTimer m_sinceFirstListing;
    int m_timeLimitMs = 120000;
    int m_pausesAllowedInRow = pausesAllowedInRow;
};

struct CommandLineOptions;

// The check searches the first city and keyword given, 北京市 and 餐饮 when
// none are; its one search is the first of a run, the city as a whole.
void prepareSourceCheck(CommandLineOptions &options);
// The sources the options ask to check: each --source given, or all seven.
QList<SourceId> sourcesToCheck(const CommandLineOptions &options);
