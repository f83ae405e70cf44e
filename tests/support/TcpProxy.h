#pragma once

#include <QString>
#include <atomic>
#include <thread>

// A TCP relay on 127.0.0.1 between the program and a server on 127.0.0.1, in
// a thread of its own, for what a real network does to a shared store: it
// slows every byte down (a delay each way, on any number of connections, the
// bytes in the order sent and a close passed on after the bytes before it),
// it can go silent (a cut: nothing is forwarded any more either way, and no
// socket is closed, as when a cable is pulled) or it can drop every
// connection at once (both ends see them closed).
class TcpProxy {
public:
    explicit TcpProxy(quint16 targetPort);
    ~TcpProxy();
    TcpProxy(const TcpProxy &) = delete;
    TcpProxy &operator=(const TcpProxy &) = delete;

    // Empty once it listens; else what went wrong.
    const QString &error() const { return m_error; }
    quint16 port() const { return m_port; }

    // Every byte is held this long before it is passed on, each way.
    void setDelay(int ms) { m_delayMs = ms; }
    // From now on nothing is forwarded, on open connections or new ones.
    void cut() { m_cut = true; }
    // Every open connection is closed at both ends.
    void drop() { m_dropRequested = true; }

private:
    void relay();

    QString m_error;
    quint16 m_port = 0;
    quint16 m_targetPort = 0;
    int m_listener = -1;
    std::atomic<int> m_delayMs{0};
    std::atomic<bool> m_cut{false};
    std::atomic<bool> m_dropRequested{false};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
