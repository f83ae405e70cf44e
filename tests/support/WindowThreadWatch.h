#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

// The longest stretch the window's thread spent without coming back to its
// event loop while the watch lives: a timer asks every few milliseconds, and
// a late tick shows how long the thread was busy elsewhere.
class WindowThreadWatch {
public:
    explicit WindowThreadWatch(int intervalMs = 5) {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(intervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            m_longestMs = std::max(m_longestMs, now - m_lastMs - m_timer.interval());
            m_lastMs = now;
        });
        m_clock.start();
        m_timer.start();
    }
    qint64 longestBusyMs() const { return m_longestMs; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastMs = 0;
    qint64 m_longestMs = 0;
};
