#include "TestWorkspace.h"
#include "WindowThreadWatch.h"
#include "collect/SourceId.h"
#include "run/SessionKeyUse.h"
#include "ui/TForm5.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

// A PostgreSQL address whose server takes the connection and never answers,
// as one behind a stalled network does: libpq waits for its connect time-out.
class SilentStore {
public:
    SilentStore() { m_listener.listen(QHostAddress::LocalHost); }
    bool listening() const { return m_listener.isListening(); }
    QString address() const {
        return QStringLiteral("postgresql://quorvant@127.0.0.1:%1/quorvant?connect_timeout=2")
            .arg(m_listener.serverPort());
    }

private:
    QTcpServer m_listener; // never accepts, never replies: the kernel completes the handshake
};

QString usageText(const TForm5 &dialog) {
    return dialog.findChild<QLabel *>(QStringLiteral("keyUsageLabel"))->text();
}

// Opening 参数设置 with a store that does not answer returns at once: the
// counts say they are being read, the window's thread goes on with its events,
// and the text then says the store could not be read, with what this process
// itself counted beside it.
TEST(SettingsKeyUseRead, AStoreThatDoesNotAnswerNeverHoldsTheDialogUp) {
    TestWorkspace workspace;
    SilentStore silent;
    ASSERT_TRUE(silent.listening());
    SessionKeyUse session;
    const QString counted = QStringLiteral("COUNTED-KEY-0001");
    session.add(sourceNumber(SourceId::Tencent), counted, KeyDayUse{6, 0, false, KeyAllowance{200, 37, 5}});

    TForm5 dialog;
    dialog.setDatabasePath(silent.address());
    dialog.setSessionKeyUse(&session);
    dialog.keyEdit()->setText(counted + QStringLiteral(" UNCOUNTED-KEY-02"));
    QSignalSpy shown(&dialog, &TForm5::keyUsageShown);
    QString whileReading;
    {
        WindowThreadWatch watch;
        QTimer::singleShot(20, &dialog, [&] {
            dialog.show();
            whileReading = usageText(dialog);
        });
        ASSERT_TRUE(shown.wait(15000)) << "the store's failure is told";
        EXPECT_LT(watch.longestBusyMs(), 200) << "the window's thread waited for the store";
    }
    EXPECT_EQ(whileReading, QStringLiteral("今日 Key 用量：正在读取…"));
    const QStringList lines = usageText(dialog).split(u'\n');
    ASSERT_EQ(lines.size(), 2) << usageText(dialog).toStdString();
    EXPECT_EQ(lines[0],
              QStringLiteral("今日 COUN…：请求 6 次，被拒 0 次；腾讯告知今日还剩 163 次（已用 37/200）"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("库中的 Key 用量读取失败："))) << lines[1].toStdString();
}

// A dialog that goes while the store is still being read hears nothing of the
// answer when it comes: nothing touches its widgets after it is gone.
TEST(SettingsKeyUseRead, ADialogClosedBeforeTheAnswerIsLeftAlone) {
    TestWorkspace workspace;
    SilentStore silent;
    ASSERT_TRUE(silent.listening());
    QPointer<TForm5> dialog = new TForm5;
    dialog->setDatabasePath(silent.address());
    dialog->keyEdit()->setText(QStringLiteral("CLOSED-KEY-00001"));
    dialog->show();
    EXPECT_EQ(usageText(*dialog), QStringLiteral("今日 Key 用量：正在读取…"));
    dialog->hide();
    delete dialog.data();
    // The read ends with its time-out; its answer has nowhere to go.
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(15000));
    QTest::qWait(50);
    EXPECT_TRUE(dialog.isNull());
}

} // namespace
