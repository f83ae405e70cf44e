#pragma once

#include "collect/PageCheck.h"
#include "collect/PageHost.h"
#include "collect/Refusal.h"
#include "collect/ResultIntake.h"
#include "store/KeyUsage.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

struct RunState;
struct SearchArea;

// What a source driver (and the browser's page messages) may reach of the run:
// the shared search state, the page, result intake and its counts, the status
// line, the source's keys, and the two ways a search ends. The run controller
// implements it; drivers never see the controller, nor the window, itself.
// Everything here runs on the GUI thread.
class RunContext {
public:
    virtual ~RunContext() = default;

    virtual RunState &state() = 0;
    virtual PageHost &page() = 0;
    // Status panel 0 (the run) or 1 (intake and the sources' notes).
    virtual void setStatusText(int panel, const QString &text) = 0;
    // The keys the user gave for the run's source, as they stand now: a key
    // edited during the run counts from the next request.
    virtual QStringList sourceKeys() const = 0;
    // Listings intake has accepted, and those it was handed whatever it made
    // of them, since the program started; the stall checks watch these.
    virtual qint64 listingsAccepted() const = 0;
    virtual qint64 listingsOffered() const = 0;

    // Result intake: one listing as a source found it.
    virtual void addRowToTable(const QString &title, const QString &pMobile, const QString &address,
                               const QString &zone, const QString &industry, const QString &X,
                               const QString &Y, const QString &url) = 0;
    // This search is complete: take the next one of the work list, or end the run.
    virtual void commonCompletedQuery() = 0;
    // The shared watchdog, once per tick: true when it judged the search stalled
    // (and, except for a source that recovers itself, has ended it).
    virtual bool commonDetectDead(int dcLimit) = 0;
    // The service refused in a way waiting will not mend: the run stops with the
    // refusal's message, and the current search stays in the work list.
    virtual void stopRefused(const Refusal &refusal) = 0;
    // A page script reports that the service refused a request (for AMap, the
    // info text of an "error" result); where says which request, in the
    // source's own terms (AMap: "city:3", "area:2", "areas:0").
    virtual void refusalReported(const QString &info, const QString &where) = 0;
    // Whether a page that has finished loading is to be checked for a refusal:
    // nothing when not, else the elements the source's scripts need in it.
    virtual std::optional<QStringList> pageRequirements() = 0;
    // What the check found: a verification check pauses the run (the user
    // may pass it), an HTTP refusal or a changed page stops it.
    virtual void pageChecked(const PageCheck &check) = 0;

    // Today's use of a key of the current source, and adding to it; kept in the
    // database under a hash of the key. A failure to read or write is logged and
    // reads as no use: the counts must never stop a run.
    virtual KeyDayUse keyUseToday(const QString &key) = 0;
    virtual void recordKeyUse(const QString &key, const KeyDayUse &added) = 0;
    // Runs a handler; a failure (a database error, say) stops the run and is
    // reported to the user instead of escaping into the event loop. False when it failed.
    virtual bool guarded(const std::function<void()> &handler) = 0;
    // An error the run cannot go on with: the run stops with the message and
    // the search in progress waits in the work list to be done again.
    virtual void failed(const QString &message) = 0;
    // The current search stopped where the service stops paging, with more
    // results left: the summary names it, so the user knows where more exist.
    virtual void searchReachedLimit() = 0;
    // Searches the service cuts short (it serves the first results of a query
    // only) are split by area. Whether the run does so: on unless the user
    // asked for a quick sample of each search.
    virtual bool splitsCutSearches() const = 0;
    // Whether the current search is a city's own while the run searches each of
    // its districts as well: those cover it, so it needs no split of its own.
    virtual bool searchCoveredByDistricts() = 0;
    // The current search is to be replaced by these parts, each a search of the
    // work list of its own; they join the list in the step that finishes it.
    virtual void splitSearchInto(const QList<SearchArea> &parts) = 0;
    // How many listings the service says it holds for the current search (a
    // search of its whole place, not of a part), for the summary.
    virtual void serviceReported(qint64 count) = 0;
    // The cap the user set on each key's requests per second; 0 for none.
    virtual double keyRateCap() const = 0;
    // What each key did in the run, when the source stops: for the summary.
    virtual void keysPaced(const QList<KeyRequests> &keys) = 0;
    // A page source is about to turn to the next page of the current search.
    // False, with the search ended and named in the summary, once the search
    // has turned maxPagesPerSearch pages: a page that always offers one more
    // cannot hold a run.
    virtual bool pageTurnAllowed() = 0;
    // The search moved on in a way the run cannot see for itself (a pause
    // begun, an answer taken in): it is not stalled.
    virtual void searchProgressed() {}
    // The source left out listings before intake saw them, for the given reason.
    virtual void listingsLeftOut(FilterReason reason, int count) = 0;
    static constexpr int maxPagesPerSearch = 100;
    // The division list's lines ("<code> <name>"), read once per run; empty
    // when it cannot be read.
    virtual const QStringList &divisionLines() = 0;

    // The browser's main frame has finished loading: a step below 1 becomes 1.
    // Returns the script the current source wants run in the loaded page.
    virtual LoadEndScript pageLoadEnded() = 0;
};
