#include "run/StartFacts.h"

#include "store/RunStore.h"

#include <exception>

namespace {
QString failureText(const std::exception &e) {
    const QString text = QString::fromUtf8(e.what());
    return text.isEmpty() ? QStringLiteral("unknown failure") : text;
}
} // namespace

StartFacts readStartFacts(RunStore &store, const QList<StartFacts::KeyOfSource> &keys,
                          const QStringList &keysForStoredRun) {
    StartFacts facts;
    try {
        facts.searchesLeft = store.leftoverSearches();
        if (facts.searchesLeft > 0)
            facts.parameters = store.loadRunParameters();
    } catch (const std::exception &e) {
        facts.leftFailure = failureText(e);
    }
    if (store.isShared()) {
        try {
            facts.searchesUnderLease = store.searchesUnderLease();
        } catch (const std::exception &e) {
            facts.leaseFailure = failureText(e);
        }
    }
    QList<StartFacts::KeyOfSource> wanted = keys;
    if (facts.parameters)
        for (const QString &key : keysForStoredRun)
            wanted.append({facts.parameters->source, key});
    for (const StartFacts::KeyOfSource &key : std::as_const(wanted)) {
        try {
            facts.keyUse.insert(key, store.keyUseToday(key.first, key.second));
        } catch (const std::exception &) {
            // Read again, and told, when the run asks for it.
        }
    }
    return facts;
}
