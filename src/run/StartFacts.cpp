#include "run/StartFacts.h"

#include "store/RunStore.h"

#include <exception>

StartFacts readStartFacts(RunStore &store, const QList<StartFacts::KeyOfSource> &keys) {
    StartFacts facts;
    try {
        facts.searchesLeft = store.leftoverSearches();
        if (facts.searchesLeft > 0)
            facts.parameters = store.loadRunParameters();
    } catch (const std::exception &e) {
        facts.leftFailure = QString::fromUtf8(e.what());
        if (facts.leftFailure.isEmpty())
            facts.leftFailure = QStringLiteral("unknown failure");
    }
    if (store.isShared()) {
        try {
            facts.searchesUnderLease = store.searchesUnderLease();
        } catch (const std::exception &e) {
            facts.leaseFailure = QString::fromUtf8(e.what());
            if (facts.leaseFailure.isEmpty())
                facts.leaseFailure = QStringLiteral("unknown failure");
        }
    }
    for (const StartFacts::KeyOfSource &key : keys) {
        try {
            facts.keyUse.insert(key, store.keyUseToday(key.first, key.second));
        } catch (const std::exception &) {
            // Read again, and told, when the run asks for it.
        }
    }
    return facts;
}
