#include "run/SharedStatusWatch.h"

#include "run/RunView.h"
#include "run/SharedStatusText.h"
#include "store/RunStore.h"
#include "store/SharedRunStatus.h"
#include "store/StoreWorker.h"
#include "util/MemoLog.h"

#include <QPointer>

SharedStatusWatch::SharedStatusWatch(StoreWorker &store, RunView &view, QString shownAddress, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_view(view)
    , m_shownAddress(std::move(shownAddress)) {
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { refresh(); });
}

void SharedStatusWatch::refresh() {
    // A server that does not answer would otherwise collect a read every few seconds.
    if (m_reading)
        return;
    m_reading = true;
    QPointer<SharedStatusWatch> self(this);
    const auto shown = [self](const std::optional<SharedRunStatus> &status) {
        if (!self)
            return;
        self->m_reading = false;
        if (!status) {
            self->m_timer.stop();
            self->m_view.showSharedStatus(QString(), {});
            return;
        }
        self->m_view.showSharedStatus(sharedStatusSummary(*status),
                                      sharedStatusLines(self->m_shownAddress, *status));
        if (!self->m_timer.isActive())
            self->m_timer.start();
    };
    m_store.ask<std::optional<SharedRunStatus>>([](RunStore &store) { return store.sharedStatus(); }, shown,
                                                [shown](const QString &failure) {
                                                    addMemoLog(QStringLiteral("shared status not read: ") +
                                                               failure);
                                                    shown(std::nullopt);
                                                });
}
