#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QString>

// Readers that are not ours, in tests/export/readers, run with Debian's Python.

// What the reader printed for the file; empty, with a test failure, when it failed.
QByteArray runReader(const char *reader, const QString &file);

// One JSON list per line of the reader's output.
QList<QJsonArray> readBack(const char *reader, const QString &file);
