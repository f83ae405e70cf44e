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
    // The search's first request may reach the browser before the page script
    // has reported the search as sent: it is kept aside (the latest one only)
    // until the driver knows the search was sent.
    void offerEarly(const QString &url);
    void clearEarly();
    // Moves the request kept aside into the list, if the list is empty. True when moved.
    bool promoteEarly();
    // Every address, in capture order; the list is empty afterwards.
    QStringList takeAll();
    void clear();
    bool isEmpty() const;
    // False until the first capture of the process.
    bool exists() const;

private:
    mutable QMutex m_mutex;
    QStringList m_urls;
    QString m_early;
    bool m_exists = false;
};
