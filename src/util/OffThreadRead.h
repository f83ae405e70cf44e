#pragma once

#include <QFuture>
#include <QString>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <functional>
#include <optional>

// What a read on a pool thread gave: its value, or why it could not be read.
template <typename T> struct OffThreadAnswer {
    std::optional<T> value;
    QString failure; // the exception's text when value is empty
};

// Runs read on a thread of Qt's global pool, so that the window's thread never
// waits for a database (a PostgreSQL server that is down takes its connect
// time-out to say so). read must open whatever connection it needs itself and
// capture only values: it may still run after whoever asked has gone. Watch the
// future with a QFutureWatcher owned by the asker; the answer then arrives on
// the asker's thread, or never once the watcher is gone.
template <typename T> QFuture<OffThreadAnswer<T>> readOffThread(std::function<T()> read) {
    return QtConcurrent::run([read = std::move(read)] {
        OffThreadAnswer<T> answer;
        try {
            answer.value = read();
        } catch (const std::exception &e) {
            answer.failure = QString::fromUtf8(e.what());
        }
        return answer;
    });
}
