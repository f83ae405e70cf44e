#include "browser/QuietWebPage.h"

#include "util/MemoLog.h"

void QuietWebPage::javaScriptAlert(const QUrl &, const QString &msg) {
    addMemoLog(QStringLiteral("page alert: ") + msg, 2);
}

bool QuietWebPage::javaScriptConfirm(const QUrl &, const QString &msg) {
    addMemoLog(QStringLiteral("page confirm: ") + msg, 2);
    return false;
}

bool QuietWebPage::javaScriptPrompt(const QUrl &, const QString &msg, const QString &, QString *) {
    addMemoLog(QStringLiteral("page prompt: ") + msg, 2);
    return false;
}

void QuietWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message,
                                            int lineNumber, const QString &sourceID) {
    addMemoLog(QStringLiteral("page console: %1:%2 %3").arg(sourceID).arg(lineNumber).arg(message), 2);
}
