#pragma once

#include "store/KeyUsage.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// When each key of a service may send its next request. Every key keeps its
// own pace: the rate per second the service stated for it (Tencent's
// limit_qps), else the rate the service documents, and never more than the cap
// the user set. A key the service tells "too frequent" goes at half its rate
// for a while; the others keep theirs. Requests are spread over the keys that
// may send soonest, so keys of different accounts add up.
class KeyPacer {
public:
    // documentedPerSecond: the rate a key has until the service states its own.
    explicit KeyPacer(double documentedPerSecond);

    void setDocumented(double perSecond) { m_documented = perSecond; }
    // The user's cap per key; 0 for none.
    void setCap(double perSecond) { m_cap = perSecond; }
    void stated(const QString &key, double perSecond);
    // The service said the key asks too often: half its rate for slowdownMs.
    void tooFrequent(const QString &key);
    // A run starts: the keys' slowdowns and counts are forgotten, the stated rates kept.
    void reset();
    // The service counts the two keys as one (one account): from now on they
    // share one pace, as they share one allowance.
    void shareAllowance(const QString &a, const QString &b);

    struct Slot {
        QString key;
        qint64 waitMs = 0; // until the key may send; 0 when it may now
    };
    // The key of `usable` that may send soonest; nothing without a key.
    std::optional<Slot> nextSlot(const QStringList &usable) const;
    void sent(const QString &key);

    // The key's rate now, after the cap and any slowdown.
    double rateOf(const QString &key) const;

    // What each key has done in this run, for the summary, in the order the
    // keys first sent.
    QList<KeyRequests> uses() const;

    static constexpr qint64 slowdownMs = 30000;

private:
    struct Pace {
        double statedPerSecond = 0;
        qint64 lastSentMs = -1; // of the keys that share this pace, when this key leads it
        qint64 lastOwnMs = -1;
        qint64 slowUntilMs = 0;
        int requests = 0;
        qint64 firstMs = -1;
    };
    qint64 intervalMs(const QString &key) const;
    // The key whose pace the key goes at: itself, or the first of its account.
    QString paceOf(const QString &key) const { return m_paceOf.value(key, key); }

    double m_documented;
    double m_cap = 0;
    QHash<QString, Pace> m_paces;
    QHash<QString, QString> m_paceOf;
    QStringList m_order; // keys in the order they first sent
    QElapsedTimer m_clock;
};
