#include "ui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct Seen {
    bool found = false;
    QString caption;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
};

// Shows the message as the user would see it and notes how the box shows it.
Seen show(void (*box)(QWidget *, const QString &), const QString &text) {
    Seen seen;
    QTimer::singleShot(0, [&seen] {
        if (auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            seen = {true, shown->windowTitle(), shown->text(), shown->textFormat()};
            shown->accept();
        }
    });
    // A box that never appeared would wait here for ever: close whatever is open.
    QTimer::singleShot(5000, [] {
        if (QWidget *open = QApplication::activeModalWidget())
            open->close();
    });
    box(nullptr, text);
    return seen;
}

TEST(MessageBoxText, TextFromTheUserOrAFileIsShownAsTyped) {
    MessageBox::setHook({});
    const QString typed =
        QStringLiteral("城市或关键词不能含有“@@@”，城市也不能以“@”结尾：<b>餐@@@饮</b><img src=x>");
    const struct {
        void (*box)(QWidget *, const QString &);
        const char *caption;
    } boxes[] = {{&MessageBox::information, "提示"}, {&MessageBox::critical, "错误"}};
    for (const auto &b : boxes) {
        const Seen seen = show(b.box, typed);
        ASSERT_TRUE(seen.found) << b.caption;
        EXPECT_EQ(seen.caption, QString::fromUtf8(b.caption));
        EXPECT_EQ(seen.text, typed);
        EXPECT_EQ(seen.format, Qt::PlainText) << b.caption;
    }
}

} // namespace
