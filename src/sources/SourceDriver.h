#pragma once

#include "collect/PageHost.h"
#include "collect/SourceId.h"

#include <QString>
#include <QStringList>
#include <optional>

class RunContext;

// The contract between the run and a map-source driver. The run controller holds
// the driver of the current source (made by its SourceProfile) and calls it; a
// driver reaches the run only through its RunContext. Drivers share the search
// in progress through the run state and keep what only they need (page
// numbers, workers, a request in flight) in themselves. The driver classes keep the original design's names
// ("TOBJ" + the service, see docs/glossary.md). Everything here runs on the GUI thread.
class SourceDriver {
public:
    explicit SourceDriver(RunContext &run)
        : m_run(run) {}
    virtual ~SourceDriver() = default;
    SourceDriver(const SourceDriver &) = delete;
    SourceDriver &operator=(const SourceDriver &) = delete;

    virtual SourceId id() const = 0;

    // One tick of the run timer while a run on this source is active.
    virtual void tick() = 0;
    // A run on this source starts; its start page (if any) is about to load.
    virtual void runStarting() {}
    // The next search of the work list has become current, with step 1.
    virtual void searchStarting() {}
    // The run has stopped (by the user, at its end or after an error): requests
    // in flight are abandoned and nothing more reaches intake.
    virtual void stop() {}
    // A page script reports that the service refused a request: the service's
    // own text, and which request it was, in the source's own terms.
    virtual void refusalReported(const QString &info, const QString &where) {
        (void)info;
        (void)where;
    }
    // For the sources that drive a service's web page: the elements their scripts
    // need in a loaded page (possibly none), so that a verification page, an HTTP
    // refusal or a changed page is told apart from a search without results.
    // Nothing for the other sources.
    virtual std::optional<QStringList> pageRequirements() const { return std::nullopt; }
    // The script the source wants in a page that has finished loading.
    virtual LoadEndScript loadEndScript() const { return LoadEndScript::None; }
    // True for a source that deals with a stall itself: the shared watchdog then
    // only reports the stall instead of ending the search.
    virtual bool recoversFromStalls() const { return false; }
    // Whether the source reads the service's page in the embedded browser; the
    // JSON sources fetch their answers themselves.
    virtual bool readsThePage() const { return true; }
    // Whether the run judges the page's own data requests: when they fail, it
    // pauses, has the source ask again, and stops when it goes on. Not for
    // AMap, whose map library reports its own failures.
    virtual bool judgesPageRequests() const { return readsThePage(); }
    // The page's request for the last search or page failed and the pause is
    // over: ask the page for the same again. False when the source cannot, and
    // the search starts again from its first page.
    virtual bool askAgain() { return false; }
    // Takes out what the service's page adds around a listing's texts (labels,
    // links) before intake sees them.
    virtual void tidyListing(QString &title, QString &address) const {
        (void)title;
        (void)address;
    }

protected:
    RunContext &m_run;
};
