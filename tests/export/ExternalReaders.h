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

struct SheetCell {
    QString text;
    bool quoted; // LibreOffice quotes text cells only: a number or a formula's result is bare
};

// The rows after the header of the first sheet of a file as LibreOffice Calc
// opens it, through its own CSV export (UTF-8, every text cell quoted). A CSV
// file is opened as a double click would, in UTF-8: numbers, dates and
// formulas recognised and computed, as Excel does.
QList<QList<SheetCell>> readWithCalc(const QString &file);

// The rows after the header as Gnumeric opens the file (read_gnumeric.py):
// per cell its text and kind ("text", "number", "date", "formula", ...).
struct GnumericCell {
    QString text;
    QString kind;
};
QList<QList<GnumericCell>> readWithGnumeric(const QString &file);

// The strictest reader of a vCard file's lines: each ends in CR LF (no CR or
// LF alone, the last line too), holds at most 75 octets and is UTF-8 by itself,
// as RFC 6350 asks. The first line that is not, described; empty when all are.
QString vcardLineFault(const QByteArray &bytes);
