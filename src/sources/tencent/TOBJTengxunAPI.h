#pragma once

#include "sources/KeyPacer.h"
#include "sources/KeyRotation.h"
#include "sources/RefusalPause.h"
#include "sources/SharedAllowanceWatch.h"
#include "sources/SourceDriver.h"
#include "sources/WorkerPool.h"

#include "places/SearchArea.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QTimer>
#include <optional>

struct FetchedPage;
struct FetchTask;

// "TOBJ Tengxun API": the driver of the Tencent Maps WebService place search
// (腾讯地图, source E). The first page of a search reports the total; from it the
// driver queues every further page, up to 10 pages of 20, each sent by a fetch
// worker as soon as a key may (KeyPacer: each key at the rate the service
// states for it, keys side by side), and ends the search once every page has
// answered and every listing of it has been taken in; the next search starts
// at once. A total of 0 (or status 347) ends it as a search without
// results. An answer that cannot be read, like one that does not come, pauses
// the source and asks again; the run's watchdog only ends a search that has no
// request open.
//
// The settings may hold several keys: a key the service refuses for the day
// is passed over for the next one, and the refused page is asked for again. A
// per-second limit pauses the source (a growing pause, bounded) and asks for the
// same page again. With no key left, or another refusal, the run stops with the
// service's reason and the search stays in the work list.
//
// The service serves 200 results of a search at most. A search that counts more
// is taken as far as the service serves it, then split by area: the rectangle
// round the places served, widened until the service counts at least as many
// in it as in the whole place, gives way to its four quarters, each a search of the work list; a quarter that
// still counts more than 200 is quartered again, down to maxSplitDepth. A city's own search whose districts
// are searched as well is not split: they cover it.
//
// Every request remembers the search it was made for: a late answer is labelled
// with that search's city and keyword and never sets another search's total.
// Step numbers and inherited names: docs/glossary.md.
class TOBJTengxunAPI : public SourceDriver {
public:
    explicit TOBJTengxunAPI(RunContext &run);

    SourceId id() const override { return SourceId::Tencent; }
    bool readsThePage() const override { return false; }
    // With the current city and keyword and the first usable key of the run's
    // keys, read at every tick.
    void tick() override;
    void runStarting() override;
    void searchStarting() override;
    // Pages still loading when the run stops are of no use any more.
    void stop() override;

    // The per-tick operation ("process map Tencent").
    void processDituTengxun(const QString &city, const QString &keyword, const QString &key);
    // Queues every further page the total calls for; once all are in, splits
    // a cut search or ends it ("trigger thread").
    void trigerThread();
    // The encoded search address of one page (from 1), in a region or in an area.
    static QString buildTengxunSearchUrl(const QString &region, const QString &keyword, const QString &key,
                                         int pageIndex);
    static QString buildTengxunAreaSearchUrl(const SearchArea &area, const QString &keyword,
                                             const QString &key, int pageIndex);

    // The total the service reported for the current search; 0 before its
    // first answer, -1 once the search is done.
    int tengxunTotal() const { return m_total; }
    const KeyPool &keys() const { return m_keys.pool(); }
    // Waits up to timeoutMs for every worker to finish, serving their hand-overs
    // meanwhile. True when none is left.
    bool waitForWorkers(int timeoutMs) { return m_workers.waitForAll(timeoutMs); }
    // Nothing waits to be sent, is on its way or is to go on: what a tick
    // started has run its course.
    bool isIdle() const {
        return m_toSend.isEmpty() && m_inFlight.isEmpty() && !m_kick.isActive() && !m_sendTimer.isActive();
    }

    static constexpr int watchdogLimit = 10;
    static constexpr int pageSize = 20;
    static constexpr int maxPages = 10;
    static constexpr int servedPerSearch = pageSize * maxPages;
    // A personal developer's key may ask 5 times a second (the quota table); a
    // key the service states its own rate for goes at that.
    static constexpr double documentedPerSecond = 5;
    // How often a split quarters an area at most: 4^8 parts of a place at most.
    static constexpr int maxSplitDepth = 8;
    // How often the first rectangle grows by half to take in every place the
    // whole search counts.
    static constexpr int maxCoverProbes = 4;

private:
    // One page asked for, and what it is needed for again if the service refuses it.
    struct Request {
        int search = 0;
        int page = 0;
        QString region;                 // the region asked, when no area is
        std::optional<SearchArea> area; // the rectangle asked
        bool probe = false;             // asks how many places an area counts, before a split
        QString city;                   // the search's city and keyword, for the listings
        QString keyword;
        QString key;
    };

    // Sends the request with its key now.
    void startRequest(Request request);
    // Waits for a key that may send (dispatch).
    void queuePage(int page, const std::optional<SearchArea> &area, bool probe);
    // The search's next step: its first page, its further pages, its split or end.
    void advance();
    // Sends what waits, as fast as the keys' pace allows.
    void dispatch();
    void kick();
    void dropQueuedOfOtherSearches();
    void resetSearch();
    // A worker's answer, on the GUI thread: false drops its listings.
    bool pageRead(const FetchTask &task, const FetchedPage &page);
    // The service refused a request, or it got no answer at all.
    void refused(Request request, const Refusal &refusal);
    // The current search still waits for an answer or a page to ask again.
    bool searchHasOpenRequests() const;
    void completeSearch();
    // Where the current search stands once its first page has given the total.
    void pageOn();
    // A search of a whole place is split when the service cuts it, unless the
    // user asked for a quick sample or its districts cover it.
    bool splitsWhenCut() const;
    void splitCutSearch();
    void probeArea(const SearchArea &area);
    void probeAnswered();
    void splitInto(const QList<SearchArea> &parts);

    // Where the search stands: paging its own boundary, asking how many places a
    // rectangle around it counts, or waiting for its last answers to end.
    enum class Phase { Paging, Probing, Ending };
    Phase m_phase = Phase::Paging;
    bool m_coveredElsewhere = false;             // its districts cover it: a cut is no loss
    QList<QPair<double, double>> m_servedPlaces; // longitude, latitude of the places served
    std::optional<SearchArea> m_probedArea;
    std::optional<int> m_probedTotal;
    int m_probes = 0;

    int m_pageIndex = 0;
    QString m_region; // the current search's region, the same on every page
    int m_total = 0;
    bool m_answered = false; // the current search's total has come, 0 included
    int m_search = 0;
    int m_lastRequestId = 0;
    QHash<int, Request> m_inFlight;
    QList<Request> m_toSend; // pages waiting for a key that may send, refused ones first
    RefusalPause m_pause;
    int m_tooFrequentInRow = 0;
    KeyRotation m_keys;
    KeyPacer m_pacer;
    SharedAllowanceWatch m_allowances;
    QTimer m_sendTimer; // when the next key may send
    QTimer m_kick;      // goes on right after an answer or a new search, outside the caller
    // Last: on the driver's end the workers are cut off and waited for first.
    WorkerPool m_workers;
};
