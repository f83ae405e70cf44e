#include "sources/SharedAllowanceWatch.h"

#include <cstdlib>

std::optional<QString> SharedAllowanceWatch::answered(const QString &key, qint64 usedToday, qint64 limit) {
    ++m_answered[key];
    Seen &seen = m_seen[key];
    if (seen.firstUsed < 0 || usedToday < seen.firstUsed || limit != seen.limit) {
        // A new day, or figures of another kind: count afresh.
        seen = Seen{usedToday, limit, 0, m_answered};
        return std::nullopt;
    }
    ++seen.answeredSince;
    const qint64 extra = usedToday - seen.firstUsed - seen.answeredSince;
    if (extra < enoughToTell)
        return std::nullopt;
    for (auto other = m_answered.cbegin(); other != m_answered.cend(); ++other) {
        if (other.key() == key || shareAllowance(key, other.key()) ||
            m_seen.value(other.key()).limit != limit)
            continue;
        const int theirs = other.value() - seen.othersAtFirst.value(other.key());
        if (theirs >= enoughToTell && std::abs(extra - theirs) <= slack) {
            const QString account = m_accountOf.value(other.key(), other.key());
            m_accountOf.insert(key, account);
            m_accountOf.insert(other.key(), account);
            return other.key();
        }
    }
    return std::nullopt;
}

bool SharedAllowanceWatch::shareAllowance(const QString &a, const QString &b) const {
    const auto accountOf = [this](const QString &key) {
        return m_accountOf.value(key, key);
    };
    return accountOf(a) == accountOf(b);
}
