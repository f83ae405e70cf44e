#pragma once

// Orderings between threads that ThreadSanitizer cannot see by itself. Qt's
// mutexes, semaphores and event queues live in the Qt libraries, which are not
// instrumented: a listing handed over with a blocking queued call, or a worker
// deleted through deleteLater after QThread::finished, looks unsynchronised to
// it although Qt orders the two sides. Each call names such an ordering where our
// code relies on it. Outside a ThreadSanitizer build they compile to nothing.

#if defined(__SANITIZE_THREAD__)
#define QUORVANT_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QUORVANT_THREAD_SANITIZER 1
#endif
#endif

#ifdef QUORVANT_THREAD_SANITIZER
extern "C" void __tsan_acquire(void *addr);
extern "C" void __tsan_release(void *addr);
#endif

// Everything this thread did so far happens before whatever follows a later
// happensAfter(key) on another thread.
inline void happensBefore([[maybe_unused]] const void *key) {
#ifdef QUORVANT_THREAD_SANITIZER
    __tsan_release(const_cast<void *>(key));
#endif
}

// What follows comes after everything before the happensBefore(key) calls that
// Qt has already ordered before this point.
inline void happensAfter([[maybe_unused]] const void *key) {
#ifdef QUORVANT_THREAD_SANITIZER
    __tsan_acquire(const_cast<void *>(key));
#endif
}

#include <QObject>
#include <utility>

// A callable that Qt runs on another thread (a queued or blocking queued call).
// Everything the sending thread did before handing it over, Qt's copy of the
// callable included, comes before the call runs or the copy is destroyed; with a
// key, the call comes before whatever follows happensAfter(key) on the sender.
template <typename Function> class OrderedCall {
public:
    OrderedCall(const void *key, Function function)
        : m_key(key)
        , m_function(std::move(function)) {
        happensBefore(this);
    }
    // Qt keeps a copy of its own; the ordering holds for that copy.
    OrderedCall(OrderedCall &&other) noexcept
        : m_key(other.m_key)
        , m_function(std::move(other.m_function)) {
        happensBefore(this);
    }
    OrderedCall(const OrderedCall &other)
        : m_key(other.m_key)
        , m_function(other.m_function) {
        happensBefore(this);
    }
    OrderedCall &operator=(const OrderedCall &) = delete;
    OrderedCall &operator=(OrderedCall &&) = delete;
    // A queued call whose receiver goes away first is destroyed without running.
    ~OrderedCall() { happensAfter(this); }

    void operator()() {
        happensAfter(this); // before reading anything of the copy
        m_function();
        if (m_key)
            happensBefore(m_key);
        // The sender of a blocking call may destroy the copy.
        happensBefore(this);
    }

private:
    const void *m_key;
    Function m_function;
};

// Runs function on context's thread and waits until it has run (a blocking
// queued call: never from context's own thread). key names the ordering: any
// address the two sides share, such as the data handed over.
template <typename Function> void invokeBlocking(QObject *context, const void *key, Function function) {
    QMetaObject::invokeMethod(context, OrderedCall<Function>(key, std::move(function)),
                              Qt::BlockingQueuedConnection);
    happensAfter(key);
}

// Runs function on context's thread later (a queued call). Nothing runs when
// context is destroyed first.
template <typename Function> void invokeQueued(QObject *context, Function function) {
    QMetaObject::invokeMethod(context, OrderedCall<Function>(nullptr, std::move(function)),
                              Qt::QueuedConnection);
}
