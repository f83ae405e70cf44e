#include "run/SharedStatusText.h"

#include "store/SharedRunStatus.h"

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

QString sharedStatusSummary(const SharedRunStatus &status) {
    return QStringLiteral("共享：完成 %1 · 待采集 %2 · 进行中 %3 · %4 个实例")
        .arg(status.done)
        .arg(status.pending)
        .arg(status.taken)
        .arg(status.instances.size());
}
