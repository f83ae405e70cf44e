#include "run/SessionKeyUse.h"

#include <algorithm>

namespace {
QString entryName(int dituType, const QString &key) {
    return QString::number(dituType) + QLatin1Char(':') + KeyUsageBook::keyHash(key);
}
} // namespace

void SessionKeyUse::add(int dituType, const QString &key, const KeyDayUse &added) {
    DayUse &entry = m_uses[entryName(dituType, key)];
    const QString today = KeyUsageBook::todayText();
    // A new day starts from nothing, as the key book does.
    if (entry.day != today)
        entry = DayUse{today, KeyDayUse()};
    entry.use.requests += added.requests;
    entry.use.refusals += added.refusals;
    entry.use.refusedForDay = entry.use.refusedForDay || added.refusedForDay;
    if (added.stated)
        entry.use.stated = added.stated;
}

KeyDayUse SessionKeyUse::today(int dituType, const QString &key) const {
    const auto found = m_uses.constFind(entryName(dituType, key));
    if (found == m_uses.cend() || found->day != KeyUsageBook::todayText())
        return KeyDayUse();
    return found->use;
}

KeyDayUse combinedKeyUse(const KeyDayUse &stored, const KeyDayUse &session) {
    KeyDayUse use;
    use.requests = std::max(stored.requests, session.requests);
    use.refusals = std::max(stored.refusals, session.refusals);
    use.refusedForDay = stored.refusedForDay || session.refusedForDay;
    use.stated = stored.stated;
    if (session.stated && (!use.stated || session.stated->usedToday >= use.stated->usedToday))
        use.stated = session.stated;
    return use;
}
