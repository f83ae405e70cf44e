#include "startup/SharedStatus.h"

#include "run/SharedStatusText.h"
#include "run/StoreOpening.h"
#include "startup/HeadlessRunner.h"
#include "store/PgRunStore.h"
#include "store/StoreAddress.h"
#include "store/StoreException.h"

int printSharedStatus(const QString &address) {
    if (!isSharedStoreAddress(address)) {
        printLine(QStringLiteral("错误：--status 只用于共享库，请用 --store postgresql://… 指定"));
        return 2;
    }
    PgRunStore store(address);
    try {
        store.initDB();
        for (const QString &line : sharedStatusLines(store.shownAddress(), store.status()))
            printLine(line, stdout);
    } catch (const StoreException &e) {
        printLine(QStringLiteral("错误：") + sharedStoreProblemText(store.shownAddress(), e));
        return 2;
    }
    return 0;
}
