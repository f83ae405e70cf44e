#pragma once

#include "export/ListingExport.h"

#include <QObject>
#include <atomic>
#include <memory>

class QThread;
class TForm1;

// The three export buttons: asks where to save, writes the listings collected
// since the last clearing on a worker thread so the window stays responsive, and
// tells the user how it went. An export still running when the window goes is
// cancelled and waited for: no thread outlives the window, no staging file stays.
class ExportCommand : public QObject {
    Q_OBJECT
public:
    explicit ExportCommand(TForm1 &window);
    ~ExportCommand() override;

    // selection, when given, writes only the listings it accepts (the map's current part).
    void exportTo(ExportFormat format, const ListingSelection &selection = {});
    bool isBusy() const { return m_worker != nullptr; }
    // Stops a running export and waits until its thread has ended; nothing is reported.
    void cancel();

Q_SIGNALS:
    void finished(const ExportResult &result, const QString &filePath);

private:
    TForm1 &m_window;
    QThread *m_worker = nullptr;
    std::shared_ptr<std::atomic<bool>> m_cancelled;
};
