#include "util/HappensBefore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QThread>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Runs body on a thread of its own (joined, so its end is ordered before what
// follows) while the GUI thread serves the queued calls it makes.
void runServed(const std::function<void()> &body) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        body();
        done = true;
    });
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < 10000) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    worker.join();
}

// A worker hands data over to the GUI thread the way the fetch workers do: each
// call runs on the GUI thread, sees what the worker wrote before it, and the
// worker sees what the call wrote once it returns. Under ThreadSanitizer this
// also shows that the ordering is visible to it.
TEST(InvokeBlocking, RunsOnTheContextThreadAndReturnsAfterIt) {
    constexpr int rounds = 50;
    QString row;
    QStringList delivered;
    int sawOnReturn = 0;
    std::atomic<int> wrongThread{0};
    QThread *gui = QThread::currentThread();
    runServed([&] {
        for (int i = 0; i < rounds; ++i) {
            row = QStringLiteral("row %1").arg(i);
            invokeBlocking(QCoreApplication::instance(), &row, [&] {
                if (QThread::currentThread() != gui)
                    ++wrongThread;
                delivered.append(row);
                row.clear();
            });
            if (row.isEmpty())
                ++sawOnReturn;
        }
    });
    EXPECT_EQ(wrongThread, 0);
    ASSERT_EQ(delivered.size(), rounds);
    EXPECT_EQ(delivered.first(), "row 0");
    EXPECT_EQ(delivered.last(), QStringLiteral("row %1").arg(rounds - 1));
    EXPECT_EQ(sawOnReturn, rounds);
}

// A queued call runs later on its context's thread, and not at all once the
// context has gone.
TEST(InvokeQueued, RunsLaterOnTheContextThreadOrNotAtAll) {
    struct Case {
        const char *name;
        bool contextGoesFirst;
        int runs;
    };
    for (const Case &c : {Case{"context alive", false, 1}, Case{"context gone", true, 0}}) {
        SCOPED_TRACE(c.name);
        auto *context = new QObject;
        QPointer<QObject> guard(context);
        int runs = 0;
        QThread *ranOn = nullptr;
        std::thread worker([&] {
            invokeQueued(context, [&] {
                ++runs;
                ranOn = QThread::currentThread();
            });
        });
        worker.join();
        EXPECT_EQ(runs, 0) << "nothing runs before the event loop";
        if (c.contextGoesFirst)
            delete context;
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(runs, c.runs);
        if (c.runs) {
            EXPECT_EQ(ranOn, QThread::currentThread());
        }
        delete guard.data();
    }
}

} // namespace
