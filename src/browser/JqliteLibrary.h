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

// The library for the current working folder and this program, followed by
// realLinkClicks; logs and returns nothing when no library file is found.
std::optional<QString> readJqlite();

// Run after the library: its click() on a link becomes the link's own click.
// jQuery leaves links alone and calls the handlers it knows of, but in the
// program's script world it knows none of the page's: the page's handlers only
// see a real click, as a user's would be. Does nothing without jQuery.
QString realLinkClicks();
