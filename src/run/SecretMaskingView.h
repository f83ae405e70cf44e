#pragma once

#include "run/RunProgress.h"
#include "run/RunView.h"
#include "util/SecretText.h"

// The run's view as the run speaks to it: every text on its way to the window,
// the console or a report has its keys masked first, whoever wrote it (a
// service's refusal, Qt's error string with the request's address, a page's
// own text).
class SecretMaskingView : public RunView {
public:
    explicit SecretMaskingView(RunView &view)
        : m_view(view) {}

    void showRunning(bool running) override { m_view.showRunning(running); }
    void setStatusText(int panel, const QString &text) override {
        m_view.setStatusText(panel, SecretText::withoutSecrets(text));
    }
    void showAcceptedCount(qint64 count) override { m_view.showAcceptedCount(count); }
    void showMessage(const QString &text) override { m_view.showMessage(SecretText::withoutSecrets(text)); }
    bool askYesNo(const QString &text) override { return m_view.askYesNo(SecretText::withoutSecrets(text)); }
    bool askToContinue(const QString &text) override {
        return m_view.askToContinue(SecretText::withoutSecrets(text));
    }
    ResumeAnswer askToResume(const QString &question, const QString &discardQuestion) override {
        return m_view.askToResume(SecretText::withoutSecrets(question),
                                  SecretText::withoutSecrets(discardQuestion));
    }
    void showRequest(const RunRequest &request) override { m_view.showRequest(request); }
    void showProgress(const RunProgress &progress) override { m_view.showProgress(progress); }
    void showSharedStatus(const QString &summary, const QStringList &lines) override {
        m_view.showSharedStatus(summary, lines);
    }
    void showSummary(const RunSummary &summary) override {
        RunSummary masked = summary;
        masked.ending = SecretText::withoutSecrets(summary.ending);
        m_view.showSummary(masked);
    }
    void showSettingsDialog(const QString &why) override {
        m_view.showSettingsDialog(SecretText::withoutSecrets(why));
    }
    void setBrowserPanelVisible(bool visible) override { m_view.setBrowserPanelVisible(visible); }

private:
    RunView &m_view;
};
