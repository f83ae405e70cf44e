#pragma once

#include <QString>

class QWidget;

// The save-file chooser. Tests hand in the next answer instead of a person.
namespace FileDialog {

// A name without an extension gets defaultSuffix, and the dialog asks before it
// replaces a file of that name.
QString getSaveFileName(QWidget *parent, const QString &caption, const QString &path, const QString &filter,
                        const QString &defaultSuffix);
// The next call returns this name (empty = cancelled) without showing a dialog,
// with the default suffix added as the dialog would add it.
void setNextFileName(const QString &fileName);
// Whether an answer set by setNextFileName is still waiting for its call.
bool answerPending();
// The path the last call offered (the suggested name in its folder), answered or not.
QString lastOfferedPath();

} // namespace FileDialog
