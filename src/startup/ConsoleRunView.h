#pragma once

#include "run/RunView.h"

#include <QString>
#include <functional>

// The view of a run without a window: status lines and messages are printed on
// standard error, questions are answered as the command line said (taking up
// an unfinished run with --resume, no to anything else), and nothing waits for
// a person. Tests and the health check may take the messages instead.
class ConsoleRunView : public RunView {
public:
    // Whether to take up an unfinished run (--resume).
    void setResumeAnswer(bool resume) { m_resumeAnswer = resume; }
    // Prints status panel changes ("[0] …"); the health check keeps them to itself.
    void setPrintStatus(bool print) { m_printStatus = print; }
    // Messages go here instead of standard error.
    void setMessageHandler(std::function<void(const QString &)> handler) {
        m_messageHandler = std::move(handler);
    }

    // A message with the prefix that says what it is ("提示：", "错误：").
    void tell(const QString &prefix, const QString &text);

    void showRunning(bool running) override { m_running = running; }
    bool isRunning() const { return m_running; }
    void setStatusText(int panel, const QString &text) override;
    void showAcceptedCount(qint64) override {}
    void showMessage(const QString &text) override;
    bool askYesNo(const QString &text) override;
    ResumeAnswer askToResume(const QString &question, const QString &discardQuestion) override;
    void showRequest(const RunRequest &) override {}
    void showProgress(const RunProgress &) override {}
    void showSummary(const RunSummary &) override {}
    void showSettingsDialog(const QString &why) override { showMessage(why); }
    void setBrowserPanelVisible(bool) override {}

private:
    bool m_resumeAnswer = false;
    bool m_printStatus = true;
    bool m_running = false;
    std::function<void(const QString &)> m_messageHandler;
};
