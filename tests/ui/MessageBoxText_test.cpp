#include "ui/MessageBox.h"
#include "ui/QtTranslations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <functional>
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

// The buttons of each kind of box and, for a question, the one Enter presses.
TEST(MessageBoxText, EveryBoxNamesItsButtonsInChinese) {
    MessageBox::setHook({});
    MessageBox::setQuestionHook({});
    struct Case {
        std::function<void()> open;
        QStringList buttons;
        QString defaultButton;
    };
    const Case cases[] = {
        {[] { MessageBox::information(nullptr, QStringLiteral("提示文字")); }, {"确定"}, ""},
        {[] { MessageBox::critical(nullptr, QStringLiteral("错误文字")); }, {"确定"}, ""},
        {[] { MessageBox::question(nullptr, QStringLiteral("要清空吗？")); }, {"是", "否"}, "否"},
        {[] { MessageBox::confirm(nullptr, QStringLiteral("配额可能不够用")); }, {"继续", "取消"}, "取消"},
        {[] { MessageBox::resumeQuestion(nullptr, QStringLiteral("继续上次的采集吗？")); },
         {"是", "否", "取消"},
         "是"},
    };
    for (const Case &c : cases) {
        QStringList seen;
        QString seenDefault;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                look.stop();
                for (QAbstractButton *button : shown->buttons())
                    seen.append(button->text());
                if (shown->defaultButton())
                    seenDefault = shown->defaultButton()->text();
                shown->done(0);
            }
        });
        look.start(10);
        c.open();
        seen.sort();
        QStringList expected = c.buttons;
        expected.sort();
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(seenDefault, c.defaultButton) << expected.join(' ').toStdString();
    }
}

// The continue question: Enter continues the last run, Esc means "not now",
// never "throw it away".
TEST(MessageBoxText, TheContinueQuestionTakesEnterAsYesAndEscAsNotNow) {
    MessageBox::setQuestionHook({});
    const struct {
        Qt::Key key;
        MessageBox::Answer answer;
    } cases[] = {{Qt::Key_Return, MessageBox::Answer::Yes}, {Qt::Key_Escape, MessageBox::Answer::Cancel}};
    for (const auto &c : cases) {
        QTimer press;
        QObject::connect(&press, &QTimer::timeout, [&] {
            if (QWidget *shown = QApplication::activeModalWidget()) {
                press.stop();
                QTest::keyClick(shown, c.key);
            }
        });
        press.start(10);
        EXPECT_EQ(MessageBox::resumeQuestion(nullptr, QStringLiteral("继续上次的采集吗？")), c.answer)
            << c.key;
    }
}

// Qt's own dialogs (the save dialog, standard buttons) speak Chinese also on an
// English system.
TEST(QtTranslations, TheFileDialogAndStandardButtonsAreChineseOnAnEnglishSystem) {
    ASSERT_TRUE(installQtTranslations(QLocale(QLocale::English, QLocale::UnitedStates)))
        << "Debian's qt6-translations-l10n provides qtbase_zh_CN.qm";
    QFileDialog dialog(nullptr, QStringLiteral("导出"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const auto *lookIn = dialog.findChild<QLabel *>(QStringLiteral("lookInLabel"));
    const auto *fileName = dialog.findChild<QLabel *>(QStringLiteral("fileNameLabel"));
    ASSERT_NE(lookIn, nullptr);
    ASSERT_NE(fileName, nullptr);
    for (const QLabel *label : {lookIn, fileName}) {
        EXPECT_FALSE(label->text().contains(QRegularExpression(QStringLiteral("[A-Za-z]{3}"))))
            << label->text().toStdString();
    }
    QDialogButtonBox box(QDialogButtonBox::Save | QDialogButtonBox::Cancel | QDialogButtonBox::Yes);
    for (QAbstractButton *button : box.buttons())
        // Chinese captions keep their mnemonic: "保存(&S)".
        EXPECT_FALSE(button->text().contains(QRegularExpression(QStringLiteral("[A-Za-z]{2}"))))
            << button->text().toStdString();
}

} // namespace
