#pragma once

#include "sources/TencentPage.h"

#include <QMutex>
#include <QString>
#include <QThread>
#include <atomic>
#include <memory>

class HttpClient;
class RunController;

// What the Tencent fetch workers reach of the run. It outlives the driver as
// long as a worker holds it: once the driver is gone, `run` is null and nothing
// is handed over any more.
struct TencentHandOff {
    RunController *run = nullptr; // read and cleared on the GUI thread only
    std::atomic<bool> closed{false};
    // The run's flags, valid while closed is false.
    std::atomic<bool> *runActive = nullptr;
    std::atomic<int> *total = nullptr;
};

// Fetches one page of the Tencent WebService place search on a thread of its
// own, hands each place to intake on the GUI thread with a blocking queued call,
// and deletes itself when done. The creator keeps no reference it relies on.
class FetchDataThreadQQ : public QThread {
    Q_OBJECT
public:
    FetchDataThreadQQ(QString url, std::shared_ptr<TencentHandOff> handOff);

    // Starts a worker for url; it deletes itself when it ends.
    static FetchDataThreadQQ *Create(const QString &purl, std::shared_ptr<TencentHandOff> handOff);

    // Ends the request in flight and keeps the worker from handing over more. Any thread.
    void abort();

    // The first non-empty title handed over, "stop" when the run ended before a
    // hand-over, or empty. Runs on the worker thread.
    QString fetchPage(const QString &url);

protected:
    void run() override;

private:
    bool mayHandOver() const;
    QString download(const QString &url);
    // Runs on the GUI thread while the worker waits.
    void deliverRow();

    const QString xxurl;
    const std::shared_ptr<TencentHandOff> m_handOff;
    TencentPlace m_row; // the place being handed over; untouched until the call returns
    std::atomic<bool> m_aborted{false};
    QMutex m_clientLock;
    HttpClient *m_client = nullptr; // the worker thread's client while it exists
};
