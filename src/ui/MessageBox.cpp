#include "ui/MessageBox.h"

#include <QMessageBox>
#include <QPushButton>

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
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
}

// Two buttons named in Chinese whatever translations Qt has; the second is the default.
bool ask(QWidget *parent, QMessageBox::Icon icon, const QString &text, const QString &yes,
         const QString &no) {
    QMessageBox box(icon, QStringLiteral("提示"), text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Yes)->setText(yes);
    box.button(QMessageBox::No)->setText(no);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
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
    return ask(parent, QMessageBox::Question, text, QStringLiteral("是"), QStringLiteral("否"));
}

MessageBox::Answer MessageBox::resumeQuestion(QWidget *parent, const QString &text) {
    if (questionHook())
        return questionHook()(text) ? Answer::Yes : Answer::No;
    QMessageBox box(QMessageBox::Question, QStringLiteral("提示"), text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

bool MessageBox::confirm(QWidget *parent, const QString &text) {
    if (questionHook())
        return questionHook()(text);
    return ask(parent, QMessageBox::Warning, text, QStringLiteral("继续"), QStringLiteral("取消"));
}
