#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

// Small stateless text routines shared by the run controller, intake and the sources.

// Splits at every occurrence of the whole separator; empty pieces and a trailing
// empty piece are kept. An empty separator yields the whole text as one item.
QStringList splitString(const QString &text, const QString &separator);

// Trims white space (code units up to U+0020) from both ends. When nothing needed
// trimming and the text ends in one of the delimiter's characters, the last
// delimiter.length() characters are cut instead.
QString trimTrailingDelimiter(const QString &text, const QString &delimiter);

// True when one UTF-16 code unit lies in U+4E00..U+9FA5.
bool containsChinese(const QString &text);

QString removeSingleQuotes(const QString &text);

// Thrown by decodeUnicodeEscapes on an escape whose four characters are not hex.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Replaces every "\uXXXX" by the one code unit it names. Throws ConversionError
// when the characters after "\u" are not a hexadecimal number.
QString decodeUnicodeEscapes(const QString &text);

// Splits as a delimited list: items are separated by commas or by blanks and other
// control characters; a double-quoted run is one item with its quotes removed.
QStringList splitDelimitedText(const QString &text);

// Removes code units up to U+0020 (blanks and control characters) from both ends,
// and nothing else: an ideographic space stays.
QString trimBlanks(const QString &text);

// Number of lines a multi-line box shows for this text: a final line break does
// not start another line, and the empty text has none.
int memoLineCount(const QString &text);
