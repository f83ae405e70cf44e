#include "startup/ConsoleRunView.h"

#include "startup/HeadlessRunner.h"

void ConsoleRunView::tell(const QString &prefix, const QString &text) {
    if (m_messageHandler)
        m_messageHandler(text);
    else
        printLine(prefix + text);
}

void ConsoleRunView::setStatusText(int panel, const QString &text) {
    // A status line is one line: a line break in a listing's title must not
    // print a line that passes for one of ours ("[1/1] … 本次入库 99999").
    QString line = text;
    for (QChar &c : line) {
        if (c == u'\n' || c == u'\r' || c == u'\t' || c.unicode() == 0x2028 || c.unicode() == 0x2029)
            c = QLatin1Char(' ');
    }
    if (m_printStatus && (panel == 0 || (panel == 1 && !line.isEmpty())))
        printLine(QStringLiteral("[%1] %2").arg(panel).arg(line));
}

void ConsoleRunView::showMessage(const QString &text) {
    tell(QStringLiteral("提示："), text);
}

bool ConsoleRunView::askYesNo(const QString &text) {
    tell(QStringLiteral("提示："), text + QStringLiteral(" 否"));
    return false;
}

ResumeAnswer ConsoleRunView::askToResume(const QString &question, const QString &) {
    // --resume answers it; without it a headless start begins afresh.
    tell(QStringLiteral("提示："),
         question + (m_resumeAnswer ? QStringLiteral(" 是") : QStringLiteral(" 否")));
    return m_resumeAnswer ? ResumeAnswer::Resume : ResumeAnswer::StartNew;
}
