#include "export/VCardText.h"

namespace vcardtext {

QString escapeCommas(const QString &text) {
    QString escaped = text;
    return escaped.replace(QLatin1Char(','), QLatin1String("\\,"));
}

QString escapeText(const QString &text) {
    QString escaped;
    escaped.reserve(text.size());
    appendEscapedText(escaped, text);
    return escaped;
}

void appendEscapedText(QString &escaped, QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\') || c == QLatin1Char(';') || c == QLatin1Char(',')) {
            escaped += QLatin1Char('\\');
            escaped += c;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            escaped += QLatin1String("\\n");
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i; // CR LF is one break
        } else {
            escaped += c;
        }
    }
}

QString quotedPrintable(const QString &text) {
    QString encoded = text;
    encoded.replace(QLatin1Char('='), QLatin1String("=3D"));
    encoded.replace(QLatin1Char('\r'), QLatin1String("=0D"));
    encoded.replace(QLatin1Char('\n'), QLatin1String("=0A"));
    return encoded;
}

QString listText(const QStringList &lines) {
    QString text;
    for (const QString &line : lines)
        text += line + QLatin1String("\r\n");
    return text;
}

QString escapedLines(const QStringList &lines) {
    QString text;
    for (const QString &line : lines)
        text += line + QLatin1String("\\n");
    return text;
}

namespace {

bool needsQuotes(const QString &item) {
    for (QChar c : item) {
        if (c.unicode() <= 0x20 || c == QLatin1Char(',') || c == QLatin1Char('"'))
            return true;
    }
    return false;
}

} // namespace

QString commaList(const QStringList &items) {
    QStringList written;
    written.reserve(items.size());
    for (const QString &item : items) {
        if (needsQuotes(item))
            written.append(QLatin1Char('"') + QString(item).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
                           QLatin1Char('"'));
        else
            written.append(item);
    }
    return written.join(QLatin1Char(','));
}

QString geoNumber(double value) {
    // QString::number never consults the locale.
    return QString::number(value, 'g', 15);
}

namespace {

void appendTwoDigits(QString &text, int value) {
    text += QChar(u'0' + value / 10);
    text += QChar(u'0' + value % 10);
}

} // namespace

QString revisionTime(const QDateTime &time) {
    // Put together by hand: QString::arg() six times was a good part of a card's time.
    const QDate date = time.date();
    const QTime clock = time.time();
    QString text = QString::number(date.year());
    text += QLatin1Char('-');
    appendTwoDigits(text, date.month());
    text += QLatin1Char('-');
    appendTwoDigits(text, date.day());
    text += QLatin1Char('T');
    appendTwoDigits(text, clock.hour());
    text += QLatin1Char(':');
    appendTwoDigits(text, clock.minute());
    text += QLatin1Char(':');
    appendTwoDigits(text, clock.second());
    text += QLatin1Char('Z');
    return text;
}

qsizetype utf8Size(QStringView line) {
    qsizetype octets = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char16_t unit = line[i].unicode();
        if (unit < 0x80) {
            octets += 1;
        } else if (unit < 0x800) {
            octets += 2;
        } else if (QChar::isHighSurrogate(unit) && i + 1 < line.size() && line[i + 1].isLowSurrogate()) {
            octets += 4;
            ++i;
        } else {
            octets += QChar::isSurrogate(unit) ? 1 : 3;
        }
    }
    return octets;
}

namespace {

qsizetype utf8Octets(char32_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

} // namespace

QString folded(QStringView line) {
    QString text;
    qsizetype octets = 0;
    for (qsizetype i = 0; i < line.size();) {
        const bool pair = line[i].isHighSurrogate() && i + 1 < line.size() && line[i + 1].isLowSurrogate();
        const qsizetype units = pair ? 2 : 1;
        const char32_t c = pair ? QChar::surrogateToUcs4(line[i], line[i + 1]) : line[i].unicode();
        if (octets + utf8Octets(c) > foldedLineOctets) {
            text += QLatin1String("\r\n ");
            octets = 1;
        }
        text += line.mid(i, units);
        octets += utf8Octets(c);
        i += units;
    }
    return text;
}

QString trimControls(const QString &text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= 0x20)
        ++first;
    while (last > first && text[last - 1].unicode() <= 0x20)
        --last;
    return text.sliced(first, last - first);
}

} // namespace vcardtext
