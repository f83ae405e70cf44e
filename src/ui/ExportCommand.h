#pragma once

#include "export/ListingExport.h"

#include <QObject>
#include <atomic>
#include <memory>

class QFutureWatcherBase;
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
    // An export is being prepared (its content read for the file's name) or written.
    bool isBusy() const { return m_worker != nullptr || m_naming != nullptr; }
    // Stops a running export and waits until its thread has ended; nothing is reported.
    void cancel();

Q_SIGNALS:
    void finished(const ExportResult &result, const QString &filePath);

private:
    void chooseFileAndExport(ExportFormat format, const ExportContent &content, const ListingSelection &selection);

    TForm1 &m_window;
    QThread *m_worker = nullptr;
    // The read of the export's cities and keywords for its name, while it lasts.
    QFutureWatcherBase *m_naming = nullptr;
    std::shared_ptr<std::atomic<bool>> m_cancelled;
};
