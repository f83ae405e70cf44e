#include "ui/FileDialog.h"

#include <QFileDialog>
#include <optional>

namespace {
std::optional<QString> &nextFileName() {
    static std::optional<QString> name;
    return name;
}
} // namespace

QString FileDialog::getSaveFileName(QWidget *parent, const QString &caption, const QString &path,
                                    const QString &filter) {
    if (nextFileName()) {
        const QString name = *nextFileName();
        nextFileName().reset();
        return name;
    }
    return QFileDialog::getSaveFileName(parent, caption, path, filter);
}

void FileDialog::setNextFileName(const QString &fileName) {
    nextFileName() = fileName;
}
