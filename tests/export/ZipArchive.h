#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// Reads every entry of a small zip file (stored or deflated), enough to look inside
// a written workbook. Empty map when the file is not a readable zip.
QMap<QString, QByteArray> readZipEntries(const QString &path);
