#include "ui/ExportCommand.h"

#include "run/RunController.h"
#include "collect/RunView.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"
#include "ui/TForm1.h"

#include <QDir>
#include <QStandardPaths>
#include <QThread>

ExportCommand::ExportCommand(TForm1 &window)
    : QObject(&window)
    , m_window(window) {}

void ExportCommand::exportTo(ExportFormat format) {
    if (m_busy) {
        MessageBox::information(&m_window, QStringLiteral("正在导出，请稍候"));
        return;
    }
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    const QString suggested = QDir(folder).filePath(
        defaultExportFileName(m_window.cityMemoText(), m_window.keywordMemoText(), format));
    const QString filePath =
        FileDialog::getSaveFileName(&m_window, QStringLiteral("导出"), suggested, exportDialogFilter(format));
    if (filePath.isEmpty())
        return;

    // The export reads through its own connection: what intake holds back must be committed first.
    RunController &run = m_window.controller();
    if (!run.guarded([&run] { run.store().flush(); }))
        return;
    const QString databasePath = run.dbconn().databasePath();
    m_busy = true;
    auto result = std::make_shared<ExportResult>();
    QThread *worker = QThread::create(
        [result, databasePath, filePath] { *result = exportListings(databasePath, filePath); });
    connect(worker, &QThread::finished, this, [this, worker, result, filePath] {
        worker->deleteLater();
        m_busy = false;
        if (result->ok())
            MessageBox::information(&m_window, exportSuccessText(*result, filePath));
        else
            MessageBox::critical(&m_window, result->error);
        Q_EMIT finished(*result, filePath);
    });
    worker->start();
}
