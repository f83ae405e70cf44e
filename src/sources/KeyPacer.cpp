#include "sources/KeyPacer.h"

#include <algorithm>
#include <cmath>

namespace {
// A little slower than the rate: the service counts whole seconds, and timers
// may fire a moment early.
constexpr double safety = 1.03;
} // namespace

KeyPacer::KeyPacer(double documentedPerSecond)
    : m_documented(documentedPerSecond) {
    m_clock.start();
}

void KeyPacer::stated(const QString &key, double perSecond) {
    if (perSecond > 0)
        m_paces[key].statedPerSecond = perSecond;
}

void KeyPacer::tooFrequent(const QString &key) {
    m_paces[key].slowUntilMs = m_clock.elapsed() + slowdownMs;
}

void KeyPacer::reset() {
    for (Pace &pace : m_paces) {
        pace.slowUntilMs = 0;
        pace.requests = 0;
        pace.firstMs = -1;
    }
    m_order.clear();
}

double KeyPacer::rateOf(const QString &key) const {
    const Pace pace = m_paces.value(key);
    double rate = pace.statedPerSecond > 0 ? pace.statedPerSecond : m_documented;
    if (m_cap > 0)
        rate = std::min(rate, m_cap);
    if (pace.slowUntilMs > m_clock.elapsed())
        rate /= 2;
    return rate;
}

qint64 KeyPacer::intervalMs(const QString &key) const {
    return static_cast<qint64>(std::ceil(1000.0 * safety / rateOf(key)));
}

std::optional<KeyPacer::Slot> KeyPacer::nextSlot(const QStringList &usable) const {
    std::optional<Slot> best;
    const qint64 now = m_clock.elapsed();
    for (const QString &key : usable) {
        const qint64 last = m_paces.value(key).lastSentMs;
        const qint64 wait = last < 0 ? 0 : std::max<qint64>(0, last + intervalMs(key) - now);
        if (!best || wait < best->waitMs)
            best = Slot{key, wait};
    }
    return best;
}

void KeyPacer::sent(const QString &key) {
    Pace &pace = m_paces[key];
    const qint64 now = m_clock.elapsed();
    pace.lastSentMs = now;
    if (pace.firstMs < 0) {
        pace.firstMs = now;
        m_order.append(key);
    }
    ++pace.requests;
}

QList<KeyRequests> KeyPacer::uses() const {
    QList<KeyRequests> list;
    for (const QString &key : m_order) {
        const Pace pace = m_paces.value(key);
        double allowed = pace.statedPerSecond > 0 ? pace.statedPerSecond : m_documented;
        list.append({key, pace.requests, pace.firstMs, pace.lastSentMs, allowed});
    }
    return list;
}
