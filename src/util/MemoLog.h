#pragma once

#include <QLoggingCategory>
#include <QString>

// Diagnostic lines of the run. The category is off unless QT_LOGGING_RULES
// switches "quorvant.memo.debug=true" on; nothing depends on these lines.
Q_DECLARE_LOGGING_CATEGORY(lcMemo)

void addMemoLog(const QString &line, int level = 2);
