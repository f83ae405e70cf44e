#include "UrlEncode.h"

#include <QByteArray>

namespace {

bool mustEscape(char32_t codePoint) {
    // DEL and U+0080 could not go on the wire raw either; escaping them here
    // gives the same bytes the network layer would send.
    if (codePoint <= 32 || codePoint >= 127)
        return true;
    constexpr char32_t reserved[] = U"\"`*<>#%{}|\\^[]";
    for (char32_t c : reserved) {
        if (c == codePoint)
            return true;
    }
    return false;
}

void appendEscaped(QString &out, const QString &piece) {
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    const QByteArray utf8 = piece.toUtf8();
    for (char byte : utf8) {
        const auto value = static_cast<unsigned char>(byte);
        out += QLatin1Char('%');
        out += QLatin1Char(hexDigits[value >> 4]);
        out += QLatin1Char(hexDigits[value & 0x0F]);
    }
}

} // namespace

QString urlEncodeText(const QString &text) {
    QString out;
    out.reserve(text.size() * 3);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text.at(i);
        const bool pair = unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const char32_t codePoint = pair ? QChar::surrogateToUcs4(unit, text.at(i + 1)) : unit.unicode();
        const QString piece = pair ? text.mid(i, 2) : QString(unit);
        if (pair)
            ++i;
        if (mustEscape(codePoint))
            appendEscaped(out, piece);
        else
            out += piece;
    }
    return out;
}

QString urlEncodeQueryValue(const QString &text) {
    QString out;
    const QString encoded = urlEncodeText(text);
    out.reserve(encoded.size());
    for (const QChar c : encoded) {
        switch (c.unicode()) {
        case u'&':
            out += QStringLiteral("%26");
            break;
        case u'+':
            out += QStringLiteral("%2B");
            break;
        case u'=':
            out += QStringLiteral("%3D");
            break;
        case u';':
            out += QStringLiteral("%3B");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString urlEncode(const QString &url) {
    const qsizetype schemeEnd = url.indexOf(QLatin1String("://"));
    if (schemeEnd < 0)
        return urlEncodeText(url);
    const qsizetype authorityStart = schemeEnd + 3;
    qsizetype restStart = url.indexOf(QLatin1Char('/'), authorityStart);
    for (const QChar delimiter : {QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype at = url.indexOf(delimiter, authorityStart);
        if (at >= 0 && (restStart < 0 || at < restStart))
            restStart = at;
    }
    if (restStart < 0)
        return url;
    return url.left(restStart) + urlEncodeText(url.mid(restStart));
}
