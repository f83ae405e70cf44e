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
    // An export is being prepared (its content read for the file's name, what
    // waits written first) or written.
    bool isBusy() const { return m_worker != nullptr || m_preparing != nullptr; }
    // Stops a running export and waits until its thread has ended, and drops
    // one being prepared; nothing is reported.
    void cancel();

Q_SIGNALS:
    void finished(const ExportResult &result, const QString &filePath);

private:
    // The steps of a click, each on the answer of the one before: none waits on the window's thread.
    void readContent(ExportFormat format, const ListingSelection &selection,
                     const QVector<StoredListing> &waiting);
    void chooseFileAndExport(ExportFormat format, const ExportContent &content,
                             const ListingSelection &selection);
    void startExport(const QString &filePath, const ExportOptions &options);
    void endPreparation();

    TForm1 &m_window;
    QThread *m_worker = nullptr;
    // The click being answered until its export starts or is given up. The
    // store's and the read's answers are delivered through it: none arrives
    // once it is gone.
    QObject *m_preparing = nullptr;
    std::shared_ptr<std::atomic<bool>> m_cancelled;
};
