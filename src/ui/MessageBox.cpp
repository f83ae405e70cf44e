#include "ui/MessageBox.h"

#include <QMessageBox>

namespace {
MessageBox::Hook &hook() {
    static MessageBox::Hook instance;
    return instance;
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
    QMessageBox::information(parent, QStringLiteral("提示"), text);
}

void MessageBox::critical(QWidget *parent, const QString &text) {
    if (hook()) {
        hook()(Kind::Critical, text);
        return;
    }
    QMessageBox::critical(parent, QStringLiteral("错误"), text);
}
