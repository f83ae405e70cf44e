#include "ui/ExportCommand.h"

#include "run/RunController.h"
#include "store/StoreWorker.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"
#include "ui/TForm1.h"
#include "util/OffThreadRead.h"

#include <QDir>
#include <QFutureWatcher>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>

ExportCommand::ExportCommand(TForm1 &window)
    : QObject(&window)
    , m_window(window) {}

ExportCommand::~ExportCommand() {
    cancel();
}

void ExportCommand::cancel() {
    // Deleted at once: an answer already queued finds it gone.
    delete m_preparing;
    m_preparing = nullptr;
    if (!m_worker)
        return;
    m_worker->disconnect(this);
    m_cancelled->store(true);
    m_worker->wait();
    delete m_worker;
    m_worker = nullptr;
}

void ExportCommand::endPreparation() {
    // It may be in the middle of delivering an answer.
    if (m_preparing)
        m_preparing->deleteLater();
    m_preparing = nullptr;
}

void ExportCommand::exportTo(ExportFormat format, const ListingSelection &selection) {
    // The click before is still being answered (the store counted and read
    // for the file's name, what waits written): this one is not another export.
    if (m_preparing)
        return;
    if (m_worker) {
        // A second click during a long export offers to stop it.
        if (MessageBox::question(&m_window, QStringLiteral("正在导出，要取消这次导出吗？")))
            m_cancelled->store(true);
        return;
    }
    m_preparing = new QObject(this);
    // The listings still waiting to be written, once the store worker has done
    // what was sent before the click: a page in flight is among them.
    const QPointer<QObject> preparing = m_preparing;
    m_window.controller().store().pendingThen(
        [this, preparing, format, selection](const QVector<StoredListing> &waiting) {
            if (preparing)
                readContent(format, selection, waiting);
        });
}

void ExportCommand::readContent(ExportFormat format, const ListingSelection &selection,
                                const QVector<StoredListing> &waiting) {
    // The store's count, cities and keywords, read off the window's thread
    // after the waiting listings were taken: one written meanwhile is counted
    // twice, none is missed.
    const QString address = m_window.controller().dbconn().address();
    using Answer = OffThreadAnswer<ExportContent>;
    auto *naming = new QFutureWatcher<Answer>(m_preparing);
    connect(naming, &QFutureWatcherBase::finished, this, [this, naming, format, waiting, selection] {
        const Answer answer = naming->result();
        naming->deleteLater();
        if (!answer.value) {
            endPreparation();
            MessageBox::critical(&m_window, answer.failure);
            return;
        }
        // Nothing collected: said before a file is chosen.
        ExportContent content = *answer.value;
        if (content.stored + waiting.size() == 0) {
            endPreparation();
            MessageBox::information(&m_window, nothingToExportText());
            return;
        }
        // The file's name describes what it will hold, the waiting listings too.
        for (const StoredListing &listing : waiting) {
            content.cities.append(listing.city);
            content.keywords.append(listing.keyword);
        }
        chooseFileAndExport(format, content, selection);
    });
    naming->setFuture(readOffThread<ExportContent>([address] { return readExportContent(address); }));
}

void ExportCommand::chooseFileAndExport(ExportFormat format, const ExportContent &content,
                                        const ListingSelection &selection) {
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
    if (filePath.isEmpty()) {
        endPreparation();
        return;
    }
    // The button names the format: a name with another extension is refused
    // before anything is written, rather than written in the format it names.
    if (exportFormatForPath(filePath) != format) {
        endPreparation();
        MessageBox::critical(&m_window, QStringLiteral("请用扩展名 .%1 保存：%2")
                                            .arg(exportSuffix(format), QDir::toNativeSeparators(filePath)));
        return;
    }

    // The export reads through its own connection: what intake holds back is
    // written first. When that fails the listings keep waiting, and an export
    // without them would look complete: the user is told instead.
    const QPointer<QObject> preparing = m_preparing;
    m_window.controller().store().flushThen([this, preparing, filePath,
                                             options](const QString &writeFailure) {
        if (!preparing)
            return;
        endPreparation();
        if (!writeFailure.isNull()) {
            MessageBox::critical(&m_window, QStringLiteral("有 %1 条数据尚未写入数据库（%2），请稍后再导出")
                                                .arg(m_window.controller().store().pendingCount())
                                                .arg(writeFailure));
            return;
        }
        startExport(filePath, options);
    });
}

void ExportCommand::startExport(const QString &filePath, const ExportOptions &options) {
    const QString databasePath = m_window.controller().dbconn().address();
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
