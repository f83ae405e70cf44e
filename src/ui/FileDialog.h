#pragma once

#include <QString>

class QWidget;

// The save-file chooser. Tests hand in the next answer instead of a person.
namespace FileDialog {

QString getSaveFileName(QWidget *parent, const QString &caption, const QString &path, const QString &filter);
// The next call returns this name (empty = cancelled) without showing a dialog.
void setNextFileName(const QString &fileName);

} // namespace FileDialog
