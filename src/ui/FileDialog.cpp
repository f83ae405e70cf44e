#include "ui/FileDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <optional>

namespace {
std::optional<QString> &nextFileName() {
    static std::optional<QString> name;
    return name;
}

QString &offeredPath() {
    static QString path;
    return path;
}
} // namespace

QString FileDialog::getSaveFileName(QWidget *parent, const QString &caption, const QString &path,
                                    const QString &filter, const QString &defaultSuffix) {
    offeredPath() = path;
    if (nextFileName()) {
        const QString name = *nextFileName();
        nextFileName().reset();
        if (name.isEmpty() || !QFileInfo(name).suffix().isEmpty())
            return name;
        return name + QLatin1Char('.') + defaultSuffix;
    }
    QFileDialog dialog(parent, caption, path, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.selectFile(path);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

bool FileDialog::answerPending() {
    return nextFileName().has_value();
}

void FileDialog::setNextFileName(const QString &fileName) {
    nextFileName() = fileName;
}

QString FileDialog::lastOfferedPath() {
    return offeredPath();
}
