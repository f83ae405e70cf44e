#include "collect/ListingValues.h"

#include "util/TextHelpers.h"

#include <QRegularExpression>

#include <cmath>

namespace {

bool isChinese(QChar c) {
    return containsChinese(QString(c));
}

// A decimal number as the services write coordinates: no exponent, no
// words ("nan", "inf"), nothing around it but blanks.
bool readCoordinate(const QString &text, double min, double max) {
    static const QRegularExpression decimal(QStringLiteral(R"(^\s*[-+]?(\d+(\.\d*)?|\.\d+)\s*$)"));
    if (!decimal.match(text).hasMatch())
        return false;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) && value >= min && value <= max;
}

} // namespace

QString phoneWithoutNotes(const QString &phoneText) {
    if (!containsChinese(phoneText))
        return phoneText;
    static const QRegularExpression bracketed(QStringLiteral(R"([(（【\[][^()（）【】\[\]]*[)）】\]])"));
    QString result;
    qsizetype from = 0;
    for (const QRegularExpressionMatch &m : bracketed.globalMatch(phoneText)) {
        result += phoneText.mid(from, m.capturedStart() - from);
        const QString note = m.captured();
        result += containsChinese(note) ? QStringLiteral(" ") : note;
        from = m.capturedEnd();
    }
    result += phoneText.mid(from);
    for (QChar &c : result) {
        if (isChinese(c))
            c = QLatin1Char(' ');
    }
    return result.simplified();
}

bool holdsPhoneNumber(const QString &phoneText) {
    return std::any_of(phoneText.cbegin(), phoneText.cend(), [](QChar c) { return c.isDigit(); });
}

CheckedCoordinates checkedCoordinates(const QString &x, const QString &y) {
    if (x.isEmpty() && y.isEmpty())
        return {};
    if (readCoordinate(x, -180, 180) && readCoordinate(y, -90, 90))
        return {x.trimmed(), y.trimmed(), false};
    return {QString(), QString(), true};
}
