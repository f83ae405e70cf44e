#pragma once

#include "export/ListingExport.h"

#include <QObject>

class TForm1;

// The three export buttons: asks where to save, writes the listings collected
// since the last clearing on a worker thread so the window stays responsive, and
// tells the user how it went.
class ExportCommand : public QObject {
    Q_OBJECT
public:
    explicit ExportCommand(TForm1 &window);

    void exportTo(ExportFormat format);
    bool isBusy() const { return m_busy; }

Q_SIGNALS:
    void finished(const ExportResult &result, const QString &filePath);

private:
    TForm1 &m_window;
    bool m_busy = false;
};
