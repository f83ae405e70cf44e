#pragma once

#include <QMutex>
#include <QStringList>

// The Baidu page's own search request, captured by the browser for the Baidu
// driver's fetch worker. It holds at most one address: a capture is taken only
// while the list is empty. The browser writes it, the driver and the clear button
// read and empty it; every access holds the one mutex.
class CapturedRequestList {
public:
    // The list the browser fills and the Baidu driver reads.
    static CapturedRequestList &shared();

    // Appends url when the list is empty; true when it was taken.
    bool offer(const QString &url);
    // Every address, in capture order; the list is empty afterwards.
    QStringList takeAll();
    void clear();
    bool isEmpty() const;
    // False until the first capture of the process.
    bool exists() const;

private:
    mutable QMutex m_mutex;
    QStringList m_urls;
    bool m_exists = false;
};
