#include "util/MemoLog.h"

Q_LOGGING_CATEGORY(lcMemo, "quorvant.memo", QtWarningMsg)

void addMemoLog(const QString &line, int level) {
    qCDebug(lcMemo).noquote() << level << line;
}
