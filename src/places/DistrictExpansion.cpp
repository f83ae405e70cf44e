#include "places/DistrictExpansion.h"

#include <QRegularExpression>

namespace {

// The name after the code: with all levels any name, otherwise only a name that
// ends in 区 (the match runs to the last 区 of the name).
const QRegularExpression &namePattern(bool allLevels) {
    static const QRegularExpression anyName(QStringLiteral("\\s{1}\\S+"));
    static const QRegularExpression districtName(QStringLiteral("\\s{1}\\S+区"));
    return allLevels ? anyName : districtName;
}

// Empty when the line yields no name.
QString candidateName(const QString &line, const QRegularExpression &pattern) {
    const QRegularExpressionMatch match = pattern.match(line.trimmed());
    if (!match.hasMatch())
        return {};
    const QString name = match.captured().trimmed();
    if (name.contains(QStringLiteral("市辖区")))
        return {};
    return name;
}

QString municipalityPrefix(const QString &cityName) {
    struct Municipality {
        const char16_t *shortName;
        const char16_t *fullName;
        const char *prefix;
    };
    static const Municipality municipalities[] = {
        {u"北京", u"北京市", "1101"},
        {u"天津", u"天津市", "1201"},
        {u"上海", u"上海市", "3101"},
        {u"重庆", u"重庆市", "5001"},
    };
    for (const Municipality &m : municipalities) {
        if (cityName == QStringView(m.shortName) || cityName == QStringView(m.fullName))
            return QString::fromLatin1(m.prefix);
    }
    return {};
}

bool isOwnLineOfCity(const QString &line, const QString &cityName) {
    return line.contains(QStringLiteral("00")) && line.contains(cityName) &&
           !line.contains(QStringLiteral("0000"));
}

QString fourDigitPrefixOf(const QString &line) {
    static const QRegularExpression sixDigits(QStringLiteral("\\d{6}"));
    const QRegularExpressionMatch match = sixDigits.match(line);
    return match.hasMatch() ? match.captured().left(4) : QString();
}

void appendNameOf(QStringList &names, const QString &line, const QRegularExpression &pattern) {
    const QString name = candidateName(line, pattern);
    if (!name.isEmpty())
        names.append(name);
}

} // namespace

QStringList getDistrictsOfCity(const QString &cityName, const QStringList &lines, bool allLevels) {
    const QRegularExpression &pattern = namePattern(allLevels);
    QStringList names;

    QString prefix = municipalityPrefix(cityName);
    if (!prefix.isEmpty()) {
        for (const QString &line : lines) {
            if (line.startsWith(prefix))
                appendNameOf(names, line, pattern);
        }
    }

    // For a municipality this pass ends at the first line, which holds none of the
    // four prefixes, so only the lines taken above count.
    for (const QString &line : lines) {
        if (prefix.isEmpty()) {
            if (isOwnLineOfCity(line, cityName))
                prefix = fourDigitPrefixOf(line);
            continue;
        }
        if (!line.contains(prefix))
            break;
        appendNameOf(names, line, pattern);
    }
    return names;
}

QString districtLookupName(const QString &typedCity, const QString &shortName, const QStringList &lines) {
    const QString typed = typedCity.trimmed();
    if (typed.isEmpty() || typed == shortName)
        return shortName;
    static const QRegularExpression cityLine(QStringLiteral("^\\s*\\d{4}00\\s+(\\S+)\\s*$"));
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = cityLine.match(line);
        if (match.hasMatch() && match.captured(1) == typed && !line.contains(QStringLiteral("0000")))
            return typed;
    }
    return shortName;
}
