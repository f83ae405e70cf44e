#pragma once

#include "collect/Refusal.h"

#include <QElapsedTimer>
#include <algorithm>
#include <QString>

// The pause a source takes after a "too frequent" refusal before it asks for
// the same page again: one second at first, doubled with every refusal in a
// row up to 16 s, and back to one second once an answer gets through. After
// the allowed number of refusals in a row (maxInRow unless the run says
// otherwise) the service is taken to mean it: begin() says so and the source
// stops the run instead of waiting for ever.
class RefusalPause {
public:
    RefusalPause() { m_clock.start(); }

    // Starts a pause. False when the limit of refusals in a row is reached.
    bool begin(int allowedInRow = maxInRow);
    // Whether the pause is still on.
    bool active() const { return m_untilMs > m_clock.elapsed(); }
    qint64 remainingMs() const { return std::max<qint64>(0, m_untilMs - m_clock.elapsed()); }
    // An answer got through.
    void succeeded();
    void reset() {
        succeeded();
        m_untilMs = 0;
    }
    // Length of the pause begun last, in ms.
    int lastPauseMs() const { return m_lastMs; }

    static constexpr int firstMs = 1000;
    static constexpr int longestMs = 16000;
    static constexpr int maxInRow = 8;

private:
    QElapsedTimer m_clock;
    qint64 m_untilMs = 0;
    int m_nextMs = firstMs;
    int m_lastMs = 0;
    int m_inRow = 0;
};

// What the status bar says while a source waits out a pause: the service, why,
// and when it goes on ("腾讯地图 Key 每秒请求量已达上限（状态 120），2 秒后继续").
QString pauseText(const Refusal &refusal, const RefusalPause &pause);

class RunContext;

// After a refusal that waiting may mend ("too frequent", no answer): begins the
// source's pause and says on the status line when it goes on. False when the
// source has paused as often in a row as the run allows: the caller then stops
// the run with the refusal.
bool pauseAfterRefusal(RefusalPause &pause, RunContext &run, const Refusal &refusal);
