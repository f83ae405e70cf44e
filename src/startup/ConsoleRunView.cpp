#include "startup/ConsoleRunView.h"

#include "startup/HeadlessRunner.h"

void ConsoleRunView::tell(const QString &prefix, const QString &text) {
    if (m_messageHandler)
        m_messageHandler(text);
    else
        printLine(prefix + text);
}

void ConsoleRunView::setStatusText(int panel, const QString &text) {
    if (m_printStatus && (panel == 0 || (panel == 1 && !text.isEmpty())))
        printLine(QStringLiteral("[%1] %2").arg(panel).arg(text));
}

void ConsoleRunView::showMessage(const QString &text) {
    tell(QStringLiteral("提示："), text);
}

bool ConsoleRunView::askYesNo(const QString &text) {
    tell(QStringLiteral("提示："), text + QStringLiteral(" 否"));
    return false;
}

bool ConsoleRunView::askToResume(const QString &text) {
    tell(QStringLiteral("提示："), text + (m_resumeAnswer ? QStringLiteral(" 是") : QStringLiteral(" 否")));
    return m_resumeAnswer;
}
