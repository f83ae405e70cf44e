#pragma once

#include <QMutex>
#include <QString>
#include <QThread>
#include <atomic>
#include <memory>

class HttpClient;
class RunController;
struct WorkerHandOff;

// Fetches the result pages of a captured Baidu search request on a thread of
// its own: a first-page request once, any other request page by page (at most
// 81 pages, until four pages in a row give the same result). Each listing goes
// to intake on the GUI thread with a blocking hand-off. Deletes itself when done;
// the creator keeps no reference it relies on.
class FetchDataThread : public QThread {
    Q_OBJECT
public:
    FetchDataThread(QString purl, std::shared_ptr<WorkerHandOff> handOff);

    // Starts a worker for purl; it deletes itself when it ends.
    static FetchDataThread *Create(const QString &purl, std::shared_ptr<WorkerHandOff> handOff);

    // Ends the request in flight and keeps the worker from handing over more. Any thread.
    void abort();

    // The thread's body.
    void fetchPages();
    // Fetches one page and hands its listings over: returns the first non-empty
    // title handed over, "stop" when the run had stopped, or the empty text.
    QString fetchPage(const QString &url);

    static constexpr int lastPageNumber = 80;
    static constexpr int repeatsBeforeEnd = 3;

protected:
    void run() override;
    // The page's body, empty when every attempt failed.
    virtual QString download(const QString &url);

private:
    void handOverPage(const QString &body, QString &result);
    // Runs on the GUI thread while the worker waits.
    void deliverRow(RunController &run);

    QString xxurl;
    // The listing being handed over; untouched until the hand-off returns.
    QString xxname;
    QString xxtel;
    QString xxaddress;
    QString X;
    QString Y;
    QString xxxuid;

    const std::shared_ptr<WorkerHandOff> m_handOff;
    std::atomic<bool> m_aborted{false};
    QMutex m_clientLock;
    HttpClient *m_client = nullptr; // the worker thread's client while it exists
};
