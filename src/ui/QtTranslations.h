#pragma once

#include <QLocale>

// Loads Qt's own Chinese translations (qtbase: the standard buttons, the file
// dialog) into the application: the system's when it is Chinese (zh_TW keeps
// its traditional characters), simplified Chinese otherwise. False when the
// translation files are not installed; Qt then stays in English.
bool installQtTranslations(const QLocale &system = QLocale::system());
