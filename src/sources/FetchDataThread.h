#pragma once

#include "collect/Refusal.h"
#include "sources/RefusalPause.h"
#include "store/KeyAllowance.h"
#include "util/HttpClient.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class RunContext;
class FetchDataThread;
struct WorkerHandOff;

// One listing as a fetch worker hands it to intake.
struct FetchedListing {
    QString title;
    QString tel;
    QString address;
    QString x; // longitude
    QString y; // latitude
};

// What one answer brought.
struct FetchedPage {
    QList<FetchedListing> listings; // in the order to hand them over
    std::optional<int> total;       // the service's total for the query, when given
    int refusalCode = 0;            // the service's own "no" (non-zero), with its message
    QString refusalMessage;
    QString unreachable; // why no answer came at all (the network, an HTTP error); empty when one came
    int httpStatus = 0;  // the HTTP status of an error answer, 0 when none came or it was no error
    QString unreadable;  // why the answer that came cannot be read; empty when it could be
    // The key's allowance as the service stated it with this answer, refusals included.
    std::optional<KeyAllowance> allowance;
};

// One page as the network gave it.
struct Download {
    Download() = default;
    Download(QString body, QString error, HttpHeaders headers = {})
        : body(std::move(body))
        , error(std::move(error))
        , headers(std::move(headers)) {}

    QString body;          // empty when no answer came
    QString error;         // why, when no answer came
    bool tooLarge = false; // an answer came, too large to be one of the service's
    HttpHeaders headers;   // of the answer that came
    int status = 0;        // its HTTP status, 0 when none came
};

// What a worker was started for. A request of a driver that labels listings
// with the search they were asked for carries that search's city and keyword;
// without them, listings get the city and keyword current at the hand-over.
struct FetchTask {
    QString url;
    int id = 0;               // the driver's number for the request
    QString city = QString(); // null: label with the search current at the hand-over
    QString keyword = QString();
};

// What differs between the services a worker fetches from.
struct FetchRecipe {
    // Reads one answer, on the worker thread. An answer it cannot read (it
    // throws) is handed over as unreadable, with no listings.
    std::function<FetchedPage(const QString &body)> readPage;
    // Asks for the pages of the worker's address with worker.fetchPage, on the
    // worker thread; unset, the worker fetches that one page.
    std::function<void(FetchDataThread &worker)> walkPages;
    // Unset, or runs on the GUI thread with each answer before its listings are
    // handed over (while the run is active); false hands over none of them.
    std::function<bool(const FetchTask &task, const FetchedPage &page)> pageRead;
    // Unset, or runs on the GUI thread once every listing of a page that
    // pageRead accepted has been handed over (while the run is active): only
    // then is the page taken in.
    std::function<void(const FetchTask &task)> pageTakenIn;
    // Unset, or reads what an answer's headers tell into the page (Tencent:
    // the key's allowance), on the worker thread, whatever its body said.
    std::function<void(const HttpHeaders &headers, FetchedPage &page)> readHeaders;
};

// A fetch worker ("fetch data thread"): reads pages of a JSON service on a
// thread of its own and hands each listing to intake on the GUI thread with a
// blocking queued call. Deletes itself when done; its creator keeps no reference
// it relies on. The Baidu and Tencent drivers start them through a WorkerPool.
class FetchDataThread : public QThread {
    Q_OBJECT
public:
    FetchDataThread(FetchTask task, FetchRecipe recipe, std::shared_ptr<WorkerHandOff> handOff);

    // Starts a worker for the task; it deletes itself when it ends.
    static FetchDataThread *Create(FetchTask task, FetchRecipe recipe,
                                   std::shared_ptr<WorkerHandOff> handOff);

    // Ends the request in flight and keeps the worker from handing over more. Any thread.
    void abort();
    bool isAborted() const { return m_aborted; }

    // The address the worker was started for ("xxurl"). Worker thread.
    const QString &url() const { return m_task.url; }
    // The thread's body: the recipe's pages, or the one page at url().
    void fetchPages();
    // Fetches one page and hands its listings over: returns the first non-empty
    // title handed over, stopResult when the run had stopped, or the empty text.
    QString fetchPage(const QString &url);

    static const QString stopResult;
    // Why the page fetchPage last asked for brought nothing, as source's
    // refusal: no answer came, or one that cannot be read. Nothing when it was
    // read. Worker thread.
    std::optional<Refusal> lastFailure(SourceId source) const;
    // After a page that failed: the run's own pause after a refusal (the
    // status line says when it goes on), waited out here, then true to ask
    // again. False when the run has paused as often in a row as it allows and
    // has stopped with the refusal, or has stopped already. Worker thread.
    bool pauseAfterFailure(RefusalPause &pause, const Refusal &refusal);

protected:
    void run() override;
    // The page's body, or why every attempt failed.
    virtual Download download(const QString &url);

private:
    void handOverPage(const Download &download, QString &result);
    // Runs on the GUI thread while the worker waits.
    void deliverRow(RunContext &run);

    const FetchTask m_task; // its url is the original design's "xxurl"
    const FetchRecipe m_recipe;
    // The listing being handed over; untouched until the hand-off returns.
    FetchedListing m_row;

    QString m_lastUnreachable;
    QString m_lastUnreadable;

    const std::shared_ptr<WorkerHandOff> m_handOff;
    std::atomic<bool> m_aborted{false};
    QMutex m_clientLock;
    HttpClient *m_client = nullptr; // the worker thread's client while it exists
};
