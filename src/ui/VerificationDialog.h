#pragma once

#include <QDialog>

class QLabel;

// Shown while a run waits on a verification page (slider, captcha, login) that
// a service put in front of its results. The page itself is in the main window's
// browser panel, made visible meanwhile; the dialog is not modal, so that the
// user can work the check there. "我已完成验证，继续" goes on with the same
// search, "停止" (or closing the dialog) stops the run.
class VerificationDialog : public QDialog {
    Q_OBJECT
public:
    explicit VerificationDialog(QWidget *parent = nullptr);

    // Shows the dialog with the service's message.
    void ask(const QString &message);

Q_SIGNALS:
    void continueChosen();
    void stopChosen();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *m_message = nullptr;
    bool m_answered = false;
};
