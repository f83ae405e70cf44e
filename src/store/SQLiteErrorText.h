#pragma once

#include <QString>

// What a failure of dwz.db means to the user and what to do about it, in the
// program's language, from SQLite's result code; SQLite's own text follows as
// the detail.
QString sqliteErrorText(int sqliteCode, const QString &sqliteMessage);
