#include "startup/SharedStatus.h"

#include "run/StoreOpening.h"
#include "startup/HeadlessRunner.h"
#include "store/PgRunStore.h"
#include "store/StoreAddress.h"
#include "store/StoreException.h"

QStringList sharedStatusLines(const QString &shownAddress, const SharedRunStatus &status) {
    QStringList lines{QStringLiteral("共享库 %1：搜索已完成 %2 项，待采集 %3 项，进行中 %4 项")
                          .arg(shownAddress)
                          .arg(status.done)
                          .arg(status.pending)
                          .arg(status.taken)};
    for (const InstanceActivity &instance : status.instances)
        lines.append(QStringLiteral("实例 %1：完成搜索 %2 项，采集 %3 条，最后活动 %4")
                         .arg(instance.id)
                         .arg(instance.searchesDone)
                         .arg(instance.listings)
                         .arg(instance.lastSeen));
    return lines;
}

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
        const QString reason = QString::fromUtf8(e.what());
        printLine(QStringLiteral("错误：") + (e.isUnreachable()
                                                  ? sharedStoreUnreachableText(store.shownAddress(), reason)
                                                  : sharedStoreUnusableText(store.shownAddress(), reason)));
        return 2;
    }
    return 0;
}
