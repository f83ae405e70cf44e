#include "util/TextHelpers.h"

QStringList splitString(const QString &text, const QString &separator) {
    if (separator.isEmpty())
        return {text};
    QStringList items;
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(separator, from); at >= 0; at = text.indexOf(separator, from)) {
        items.append(text.mid(from, at - from));
        from = at + separator.size();
    }
    items.append(text.mid(from));
    return items;
}

static bool isBlankOrControl(QChar c) {
    return c.unicode() <= 0x20;
}

QString trimBlanks(const QString &text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlankOrControl(text[begin]))
        ++begin;
    while (end > begin && isBlankOrControl(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

QString trimTrailingDelimiter(const QString &text, const QString &delimiter) {
    const QString trimmed = trimBlanks(text);
    qsizetype lastDelimiter = -1; // 0-based position in the trimmed text
    for (qsizetype i = trimmed.size() - 1; i >= 0; --i) {
        if (delimiter.contains(trimmed[i])) {
            lastDelimiter = i;
            break;
        }
    }
    // Only a text without anything to trim can end exactly at the delimiter's
    // position in the untrimmed text.
    if (lastDelimiter >= 0 && lastDelimiter + 1 == text.size() && trimmed.size() == text.size()) {
        const qsizetype keep = lastDelimiter + 1 - delimiter.size();
        return text.left(qMax<qsizetype>(0, keep));
    }
    return trimmed;
}

bool containsChinese(const QString &text) {
    for (QChar c : text) {
        if (static_cast<quint16>(c.unicode() - 0x4E00) <= 20901)
            return true;
    }
    return false;
}

QString removeSingleQuotes(const QString &text) {
    QString result = text;
    result.remove(QLatin1Char('\''));
    return result;
}

static int hexDigitValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

QString decodeUnicodeEscapes(const QString &text) {
    static const QString escape = QStringLiteral("\\u");
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(escape, from); at >= 0; at = text.indexOf(escape, from)) {
        result += QStringView(text).mid(from, at - from);
        const QString hex = text.mid(at + 2, 4);
        // Read digit by digit: QString::toUInt would also take a sign, blanks or a
        // "0x" prefix ("\\u0x41" is no escape of 'A').
        char16_t value = 0;
        bool ok = !hex.isEmpty();
        for (const QChar c : hex) {
            const int digit = hexDigitValue(c);
            if (digit < 0) {
                ok = false;
                break;
            }
            value = static_cast<char16_t>(value * 16 + digit);
        }
        if (!ok)
            throw ConversionError("'" + hex.toStdString() + "' is not a valid hexadecimal value");
        result += QChar(value);
        from = at + 2 + hex.size();
    }
    result += QStringView(text).mid(from);
    return result;
}

QStringList splitDelimitedText(const QString &text) {
    // Follows the classic delimited-text reader: leading blanks are skipped, an item
    // ends at a blank or a comma, a comma at the very end adds one empty item, and
    // "..." is one item in which "" stands for a single quote.
    QStringList items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < n && text[i].unicode() >= 1 && text[i].unicode() <= 0x20)
            ++i;
    };
    skipBlanks();
    while (i < n && text[i].unicode() != 0) {
        QString item;
        if (text[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text[i] == QLatin1Char('"')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            const qsizetype begin = i;
            while (i < n && text[i].unicode() > 0x20 && text[i] != QLatin1Char(','))
                ++i;
            item = text.mid(begin, i - begin);
        }
        items.append(item);
        skipBlanks();
        if (i < n && text[i] == QLatin1Char(',')) {
            if (i + 1 == n)
                items.append(QString());
            ++i;
            skipBlanks();
        }
    }
    return items;
}

int memoLineCount(const QString &text) {
    if (text.isEmpty())
        return 0;
    int lines = int(text.count(QLatin1Char('\n')));
    if (!text.endsWith(QLatin1Char('\n')))
        ++lines;
    return lines;
}
