#pragma once

#include <QString>

// Creates one folder level. False when the folder already exists (a link to a
// folder counts) or when it could not be made; missing parents are not created.
bool createDirIfMissing(const QString &path);

// Writes the bytes of the bundled resource ":/<type>/<name>" to fileName. Name and
// type compare without regard to case. False, without a message, on any failure.
bool saveResourceToFile(const QString &name, const QString &type, const QString &fileName);
