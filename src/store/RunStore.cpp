#include "store/RunStore.h"

#include "store/DBconn.h"
#include "store/PgRunStore.h"
#include "store/StoreAddress.h"

std::unique_ptr<RunStore> makeRunStore(const QString &address) {
    if (isSharedStoreAddress(address))
        return std::make_unique<PgRunStore>(address);
    return std::make_unique<DBconn>(address);
}

std::optional<QStringList> takeNextKeyword(RunStore &store) {
    // Another connection may take the row between the read and the mark: ask again.
    constexpr int maxCalls = 1002;
    std::optional<QStringList> entry;
    for (int call = 0; call < maxCalls && !entry; ++call)
        entry = store.peakOneKeyword();
    if (entry && entry->size() == 2)
        return entry;
    return std::nullopt;
}
