#include "export/CoordinateText.h"

#include <charconv>

namespace {

// Digits before and after the point a plain decimal may have: short enough for
// the buffer below, long past any stored coordinate.
constexpr qsizetype mostDigits = 30;

// "-"? digits ("." digits)?, in ASCII, with nothing around it.
bool isPlainDecimal(const QString &text) {
    qsizetype i = 0;
    if (i < text.size() && text[i] == u'-')
        ++i;
    const qsizetype integerStart = i;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
        ++i;
    if (i == integerStart || i - integerStart > mostDigits)
        return false;
    if (i == text.size())
        return true;
    if (text[i] != u'.')
        return false;
    const qsizetype fractionStart = ++i;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
        ++i;
    return i == text.size() && i > fractionStart && i - fractionStart <= mostDigits;
}

} // namespace

std::optional<double> coordinateValue(const QString &text) {
    if (isPlainDecimal(text)) {
        char ascii[2 * mostDigits + 2];
        for (qsizetype i = 0; i < text.size(); ++i)
            ascii[i] = char(text[i].unicode());
        double value = 0;
        const auto [end, error] = std::from_chars(ascii, ascii + text.size(), value);
        if (error == std::errc() && end == ascii + text.size())
            return value;
    }
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}
