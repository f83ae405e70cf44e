#pragma once

#include "places/DataFolder.h"

#include <QString>
#include <QStringList>
#include <optional>

// The division list file: one line per GB/T 2260 division, "<six-digit code> <name>",
// GBK text with CR LF line ends, in ascending code order.

// Path of cityarea.txt inside the given folder.
QString divisionFilePath(const QString &folder = dataFolder());

// Copies the bundled division list to cityarea.txt in the folder unless a file of
// that name is already there, so a list the user has edited stays in force.
// True when the file was written; a failed write is otherwise silent.
bool writeDivisionFileIfMissing(const QString &folder = dataFolder());

// Reads the file as GBK (as UTF-8 when it is valid UTF-8 with non-ASCII text, or
// starts with a UTF-8 byte-order mark) and splits it into lines without their line ends. Nothing
// on failure, with a message for the user in *error.
std::optional<QStringList> loadDivisionLines(const QString &path, QString *error = nullptr);
