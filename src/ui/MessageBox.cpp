#include "ui/MessageBox.h"

#include <QMessageBox>

namespace {
MessageBox::Hook &hook() {
    static MessageBox::Hook instance;
    return instance;
}

MessageBox::QuestionHook &questionHook() {
    static MessageBox::QuestionHook instance;
    return instance;
}

// Messages often quote what the user typed or a file held: "<b>" in a keyword
// must show as typed, not as markup.
void showPlain(QWidget *parent, QMessageBox::Icon icon, const QString &caption, const QString &text) {
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
} // namespace

void MessageBox::setHook(Hook h) {
    hook() = std::move(h);
}

void MessageBox::information(QWidget *parent, const QString &text) {
    if (hook()) {
        hook()(Kind::Information, text);
        return;
    }
    showPlain(parent, QMessageBox::Information, QStringLiteral("提示"), text);
}

void MessageBox::critical(QWidget *parent, const QString &text) {
    if (hook()) {
        hook()(Kind::Critical, text);
        return;
    }
    showPlain(parent, QMessageBox::Critical, QStringLiteral("错误"), text);
}

void MessageBox::setQuestionHook(QuestionHook h) {
    questionHook() = std::move(h);
}

bool MessageBox::question(QWidget *parent, const QString &text) {
    if (questionHook())
        return questionHook()(text);
    QMessageBox box(QMessageBox::Question, QStringLiteral("提示"), text, QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}
