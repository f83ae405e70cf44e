#include "ui/ExportCommand.h"

#include "run/RunController.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"
#include "ui/TForm1.h"
#include "util/OffThreadRead.h"

#include <QDir>
#include <QFutureWatcher>
#include <QStandardPaths>
#include <QThread>

ExportCommand::ExportCommand(TForm1 &window)
    : QObject(&window)
    , m_window(window) {}

ExportCommand::~ExportCommand() {
    cancel();
}

void ExportCommand::cancel() {
    if (!m_worker)
        return;
    m_worker->disconnect(this);
    m_cancelled->store(true);
    m_worker->wait();
    delete m_worker;
    m_worker = nullptr;
}

void ExportCommand::exportTo(ExportFormat format, const ListingSelection &selection) {
    // The click is being answered: the export's content is read for its name.
    if (m_naming)
        return;
    if (m_worker) {
        // A second click during a long export offers to stop it.
        if (MessageBox::question(&m_window, QStringLiteral("正在导出，要取消这次导出吗？")))
            m_cancelled->store(true);
        return;
    }
    // Nothing collected: said before a file is chosen.
    RunController &run = m_window.controller();
    qint64 stored = 0;
    try {
        stored = run.countStoredListings();
    } catch (const std::exception &e) {
        MessageBox::critical(&m_window, QString::fromUtf8(e.what()));
        return;
    }
    if (stored == 0) {
        MessageBox::information(&m_window, nothingToExportText());
        return;
    }
    // The file's name describes what it will hold: the store's cities and
    // keywords, read off the window's thread before the file dialog opens,
    // and those of the listings still waiting to be written.
    const QString address = run.dbconn().address();
    ExportContent waiting;
    for (const StoredListing &listing : run.store().pending()) {
        waiting.cities.append(listing.city);
        waiting.keywords.append(listing.keyword);
    }
    using Answer = OffThreadAnswer<ExportContent>;
    auto *naming = new QFutureWatcher<Answer>(this);
    m_naming = naming;
    connect(naming, &QFutureWatcherBase::finished, this, [this, naming, format, waiting, selection] {
        const Answer answer = naming->result();
        naming->deleteLater();
        m_naming = nullptr;
        ExportContent content = answer.value.value_or(ExportContent());
        content.cities += waiting.cities;
        content.keywords += waiting.keywords;
        chooseFileAndExport(format, content, selection);
    });
    naming->setFuture(readOffThread<ExportContent>([address] { return readExportContent(address); }));
}

void ExportCommand::chooseFileAndExport(ExportFormat format, const ExportContent &content,
                                        const ListingSelection &selection) {
    RunController &run = m_window.controller();
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    const QString suggested = QDir(folder).filePath(defaultExportFileName(content, format));
    // The options of the moment the file is chosen, so that the file type the
    // dialog names is the form written.
    ExportOptions options = m_window.exportOptions();
    options.selection = selection;
    const QString filePath =
        FileDialog::getSaveFileName(&m_window, QStringLiteral("导出"), suggested,
                                    exportDialogFilter(format, options.csvForm), exportSuffix(format));
    if (filePath.isEmpty())
        return;
    // The button names the format: a name with another extension is refused
    // before anything is written, rather than written in the format it names.
    if (exportFormatForPath(filePath) != format) {
        MessageBox::critical(&m_window, QStringLiteral("请用扩展名 .%1 保存：%2")
                                            .arg(exportSuffix(format), QDir::toNativeSeparators(filePath)));
        return;
    }

    // The export reads through its own connection: what intake holds back is
    // written first. When that fails the listings keep waiting, and an export
    // without them would look complete: the user is told instead.
    const QString writeFailure = run.store().tryFlush();
    if (!writeFailure.isNull()) {
        MessageBox::critical(&m_window, QStringLiteral("有 %1 条数据尚未写入数据库（%2），请稍后再导出")
                                            .arg(run.store().pendingCount())
                                            .arg(writeFailure));
        return;
    }
    const QString databasePath = run.dbconn().address();
    auto result = std::make_shared<ExportResult>();
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    m_cancelled = cancelled;
    // The worker is waited for before this object goes, so it may post here.
    const auto showProgress = [this](qint64 written, qint64 total) {
        QMetaObject::invokeMethod(
            this,
            [this, written, total] {
                m_window.setStatusText(
                    1, QStringLiteral("正在导出：%1/%2 条（再点导出按钮可取消）").arg(written).arg(total));
            },
            Qt::QueuedConnection);
    };
    m_worker = QThread::create([result, cancelled, databasePath, filePath, options, showProgress] {
        *result = exportListings(databasePath, filePath, options, cancelled.get(), showProgress);
    });
    connect(m_worker, &QThread::finished, this, [this, result, filePath] {
        m_worker->deleteLater();
        m_worker = nullptr;
        if (m_window.statusText(1).startsWith(QStringLiteral("正在导出")))
            m_window.setStatusText(1, QString());
        if (result->ok())
            MessageBox::information(&m_window, exportSuccessText(*result, filePath));
        else if (result->error == exportCancelledText())
            MessageBox::information(&m_window, result->error);
        else
            MessageBox::critical(&m_window, result->error);
        Q_EMIT finished(*result, filePath);
    });
    m_worker->start();
}
