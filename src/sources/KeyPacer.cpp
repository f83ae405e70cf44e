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
        m_paces[paceOf(key)].statedPerSecond = perSecond;
}

void KeyPacer::tooFrequent(const QString &key) {
    m_paces[paceOf(key)].slowUntilMs = m_clock.elapsed() + slowdownMs;
}

void KeyPacer::shareAllowance(const QString &a, const QString &b) {
    const QString pace = paceOf(a);
    const QString joining = paceOf(b);
    if (pace == joining)
        return;
    for (auto it = m_paceOf.begin(); it != m_paceOf.end(); ++it) {
        if (it.value() == joining)
            it.value() = pace;
    }
    m_paceOf.insert(b, pace);
    m_paceOf.insert(a, pace);
    // The later of the two last requests is the account's.
    Pace &shared = m_paces[pace];
    shared.lastSentMs = std::max(shared.lastSentMs, m_paces.value(joining).lastSentMs);
}

void KeyPacer::reset() {
    for (Pace &pace : m_paces) {
        pace.slowUntilMs = 0;
        pace.requests = 0;
        pace.firstMs = -1;
        pace.lastOwnMs = -1;
    }
    m_order.clear();
}

double KeyPacer::rateOf(const QString &key) const {
    const Pace pace = m_paces.value(paceOf(key));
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
        const qint64 last = m_paces.value(paceOf(key)).lastSentMs;
        const qint64 wait = last < 0 ? 0 : std::max<qint64>(0, last + intervalMs(key) - now);
        if (!best || wait < best->waitMs)
            best = Slot{key, wait};
    }
    return best;
}

void KeyPacer::sent(const QString &key) {
    const qint64 now = m_clock.elapsed();
    m_paces[paceOf(key)].lastSentMs = now;
    Pace &pace = m_paces[key];
    pace.lastOwnMs = now;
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
        const double stated = m_paces.value(paceOf(key)).statedPerSecond;
        double allowed = stated > 0 ? stated : m_documented;
        QString sharesWith;
        for (const QString &other : m_order) {
            if (other != key && paceOf(other) == paceOf(key)) {
                sharesWith = other;
                break;
            }
        }
        list.append({key, pace.requests, pace.firstMs, pace.lastOwnMs, allowed, sharesWith});
    }
    return list;
}
