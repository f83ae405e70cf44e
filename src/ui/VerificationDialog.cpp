#include "ui/VerificationDialog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

VerificationDialog::VerificationDialog(QWidget *parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("verificationDialog"));
    setWindowTitle(QStringLiteral("安全验证"));
    setModal(false);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("verificationMessage"));
    m_message->setWordWrap(true);
    m_message->setTextFormat(Qt::PlainText);
    auto *hint =
        new QLabel(QStringLiteral("请在主窗口显示的页面中完成验证，然后点击“我已完成验证，继续”。"), this);
    hint->setWordWrap(true);
    auto *continueButton = new QPushButton(QStringLiteral("我已完成验证，继续"), this);
    continueButton->setObjectName(QStringLiteral("verifyContinueButton"));
    continueButton->setDefault(true);
    auto *stopButton = new QPushButton(QStringLiteral("停止"), this);
    stopButton->setObjectName(QStringLiteral("verifyStopButton"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(continueButton);
    buttons->addWidget(stopButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_message);
    layout->addWidget(hint);
    layout->addLayout(buttons);
    setMinimumWidth(440);

    connect(continueButton, &QPushButton::clicked, this, [this] {
        m_answered = true;
        hide();
        Q_EMIT continueChosen();
    });
    connect(stopButton, &QPushButton::clicked, this, [this] {
        m_answered = true;
        hide();
        Q_EMIT stopChosen();
    });
}

void VerificationDialog::ask(const QString &message) {
    m_message->setText(message);
    m_answered = false;
    show();
    raise();
}

void VerificationDialog::closeEvent(QCloseEvent *event) {
    // Closing the dialog without an answer gives the run up.
    const bool answered = m_answered;
    m_answered = true;
    QDialog::closeEvent(event);
    if (!answered)
        Q_EMIT stopChosen();
}
