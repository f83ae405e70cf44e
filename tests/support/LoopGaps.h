#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <sys/resource.h>

// How long the thread's event loop stays away: a timer asks every few
// milliseconds, and the longest time between two of its ticks is the longest
// busy stretch (to within the interval). Counted twice: on the clock, and as
// the thread's own time on a core, which a loaded machine that takes the core
// away does not stretch.
class LoopGaps : public QObject {
public:
    explicit LoopGaps(int intervalMs = 5) {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(intervalMs);
        connect(&m_timer, &QTimer::timeout, this, &LoopGaps::tick);
    }
    void start() {
        m_longestNs = m_longestCpuNs = 0;
        m_clock.start();
        m_lastNs = 0;
        m_lastCpuNs = threadCpuNs();
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    double longestMs() const { return double(m_longestNs) / 1e6; }
    double longestCpuMs() const { return double(m_longestCpuNs) / 1e6; }
    // The calling thread's time on a core so far.
    static qint64 threadCpuNs() {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return (qint64(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000 + usage.ru_utime.tv_usec +
                usage.ru_stime.tv_usec) *
               1000;
    }

private:
    void tick() {
        const qint64 now = m_clock.nsecsElapsed();
        const qint64 cpu = threadCpuNs();
        m_longestNs = std::max(m_longestNs, now - m_lastNs);
        m_longestCpuNs = std::max(m_longestCpuNs, cpu - m_lastCpuNs);
        m_lastNs = now;
        m_lastCpuNs = cpu;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
    qint64 m_lastCpuNs = 0;
    qint64 m_longestNs = 0;
    qint64 m_longestCpuNs = 0;
};
