#include "sources/KeyRotation.h"

#include "collect/RunContext.h"

#include <utility>

KeyRotation::KeyRotation(RunContext &run, SourceId source)
    : m_run(run)
    , m_source(source) {}

void KeyRotation::start() {
    m_keys = KeyPool();
    m_unrecorded.clear();
    // Keys refused earlier today stay passed over; the database remembers them.
    for (const QString &key : m_run.sourceKeys()) {
        if (m_run.keyUseToday(key).refusedForDay)
            m_keys.markRefused(key);
    }
    refresh();
}

void KeyRotation::refresh() {
    m_keys.setKeys(m_run.sourceKeys());
}

bool KeyRotation::refused(const QString &key, const Refusal &refusal) {
    // No answer, or none that can be read, says nothing about the key.
    if (refusal.kind == RefusalKind::Unreachable || refusal.kind == RefusalKind::Unreadable)
        return false;
    KeyDayUse &use = m_unrecorded[key];
    ++use.refusals;
    if (refusal.kind != RefusalKind::KeyExhausted && refusal.kind != RefusalKind::KeyUnusable)
        return false;
    use.refusedForDay = true;
    m_keys.markRefused(key);
    record();
    if (!m_keys.hasUsable())
        return false;
    m_run.setStatusText(1, serviceName(m_source) + QLatin1Char(' ') + refusal.reason +
                               QStringLiteral("，已换用下一个 Key"));
    return true;
}

void KeyRotation::stopWithoutKeys() {
    record();
    m_run.stopRefused({m_source, RefusalKind::KeyExhausted,
                       QStringLiteral("今日没有可用的 Key（均已用完或不可用）"), QString()});
}

void KeyRotation::record() {
    const QHash<QString, KeyDayUse> unrecorded = std::exchange(m_unrecorded, {});
    for (auto it = unrecorded.cbegin(); it != unrecorded.cend(); ++it)
        m_run.recordKeyUse(it.key(), it.value());
}
