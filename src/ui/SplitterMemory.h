#pragma once

#include <QString>

class QWidget;

// The positions of the splitters in a window as the user left them, beside the
// window's geometry in app/window.ini ([splitters], one entry per splitter's
// object name). Every named QSplitter under the window is kept, whatever part
// of the window adds it.
namespace SplitterMemory {

// Puts each named splitter under window where it was left; one not kept yet stays as built.
void restore(QWidget &window, const QString &iniFile);
void save(const QWidget &window, const QString &iniFile);

} // namespace SplitterMemory
