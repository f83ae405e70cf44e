#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Value encodings used on vCard lines.
namespace vcardtext {

// Every "," becomes "\,".
QString escapeCommas(const QString &text);

// A text value as vCard 3.0 and 4.0 read it back: "\" -> "\\", ";" -> "\;",
// "," -> "\,", a line break -> "\n". Without it a ";" in a title would shift
// the name and address components and a "\" would swallow the next character.
QString escapeText(const QString &text);
// escapeText(text) appended to out.
void appendEscapedText(QString &out, QStringView text);

// "=" -> "=3D", CR -> "=0D", LF -> "=0A"; every other character stays as it is.
QString quotedPrintable(const QString &text);

// The lines of a list, each followed by CR LF.
QString listText(const QStringList &lines);

// The lines of a list, each followed by the two characters "\n".
QString escapedLines(const QStringList &lines);

// Items joined by ","; an item holding a blank or control character, a comma or a
// double quote is quoted, with inner quotes doubled.
QString commaList(const QStringList &items);

// Shortest general form with up to 15 significant digits, always with a "." as the
// decimal separator whatever the locale.
QString geoNumber(double value);

// 2018-03-05T09:07:02Z: the local time as it is, marked Z without converting it.
QString revisionTime(const QDateTime &time);

// Octets a line may hold before its CR LF (RFC 2425 5.8.1, RFC 6350 3.2).
constexpr qsizetype foldedLineOctets = 75;

// Octets of the line as QString::toUtf8() writes it (a lone surrogate as "?").
qsizetype utf8Size(QStringView line);

// A line longer than 75 octets, cut into pieces of at most 75 octets (the
// blank that starts each further piece included) joined by CR LF and a blank,
// which readers remove when they unfold. A character is never cut: a UTF-8
// sequence split across two lines is no text to a reader that decodes before
// it unfolds.
QString folded(QStringView line);

// Trims code units up to U+0020 from both ends, leaving other blanks (U+3000) alone.
QString trimControls(const QString &text);

} // namespace vcardtext
