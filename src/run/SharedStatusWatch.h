#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class RunView;
class StoreWorker;

// Where a shared run stands (the searches done and held, each instance's
// listings and last sign of life), read by the store's worker and shown in
// the window, at once and then every intervalMs. A read that fails stops the
// repeats until the next refresh; a read still on its way is not asked again.
class SharedStatusWatch : public QObject {
    Q_OBJECT
public:
    SharedStatusWatch(StoreWorker &store, RunView &view, QString shownAddress, QObject *parent = nullptr);

    // Reads now and keeps reading.
    void refresh();

    static constexpr int intervalMs = 10000;

private:
    StoreWorker &m_store;
    RunView &m_view;
    QString m_shownAddress;
    QTimer m_timer;
    bool m_reading = false;
};
