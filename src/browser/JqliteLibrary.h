#pragma once

#include <QString>
#include <optional>

// The jqlite script library (jQuery) the page-driving sources inject.

// The file to read: "libs/jqlite" under the working folder, then "jqlite" there,
// then "jqlite" beside the executable. Empty when none exists.
QString jqlitePath(const QString &workingFolder, const QString &programFolder);

// The file's lines joined without line breaks, ready to run as one script; empty
// when the file cannot be read. The file is read afresh at every call.
std::optional<QString> readJoinedLines(const QString &path);

// The library for the current working folder and this program; logs and
// returns nothing when no library file is found.
std::optional<QString> readJqlite();
