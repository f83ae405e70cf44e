#pragma once

#include <QString>
#include <QStringList>

// The short form of a city name used for the division list: the part after the
// first blank ("广东省 广州市" → "广州市"), else by length: 2–3 characters as they
// are, 4 → the last two, 5 → the last three, any other length → empty.
QString cityShortName(const QString &text);

// The pieces of a city or keyword box: line breaks and full-width commas count as
// commas. Pieces are returned as they stand, empty ones included.
QStringList splitInputBox(const QString &text);

// Words of the exclude box, split at commas and blanks, each trimmed.
QStringList parseExcludeWords(const QString &text);
