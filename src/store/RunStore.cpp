#include "store/RunStore.h"

#include "store/DBconn.h"
#include "store/PgRunStore.h"
#include "store/StoreAddress.h"

#include <QThread>

std::unique_ptr<RunStore> makeRunStore(const QString &address) {
    if (isSharedStoreAddress(address))
        return std::make_unique<PgRunStore>(address);
    return std::make_unique<DBconn>(address);
}

// Nothing means no search was taken: the list is at its end, or (on a shared
// store) every search left is held by another instance or locked for the
// moment by another taker. The caller tells these apart with
// leftoverSearches() and searchesUnderLease() and asks again later while
// searches are left.
std::optional<QStringList> takeNextKeyword(RunStore &store) {
    // A row locked by another taker is free again (or taken) within a
    // transaction's time: a few tries a moment apart, never a loop that keeps
    // the server busy while the lock lasts.
    constexpr int tries = 3;
    for (int attempt = 0; attempt < tries; ++attempt) {
        if (attempt > 0)
            QThread::msleep(50 * attempt);
        const std::optional<QStringList> entry = store.peakOneKeyword();
        if (entry)
            return entry->size() == 2 ? entry : std::nullopt;
    }
    return std::nullopt;
}
