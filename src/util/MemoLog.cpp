#include "util/MemoLog.h"

#include "util/SecretText.h"

Q_LOGGING_CATEGORY(lcMemo, "quorvant.memo", QtWarningMsg)

namespace {

// Lines quote texts of the services: a line break or another control
// character in them must not start a line of its own that looks like ours.
QString oneLogLine(const QString &line) {
    QString shown = line;
    for (QChar &c : shown) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u == 0x2028 || u == 0x2029)
            c = QLatin1Char(' ');
    }
    return shown;
}

} // namespace

void addMemoLog(const QString &line, int level) {
    qCDebug(lcMemo).noquote() << level << oneLogLine(SecretText::withoutSecrets(line));
}
