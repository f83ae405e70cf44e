#include "places/DivisionCodes.h"

#include <QRegularExpression>

namespace {

struct Division {
    QString code;
    QString name;
};

QList<Division> divisionsOf(const QStringList &lines) {
    static const QRegularExpression line(QStringLiteral("^\\s*(\\d{6})\\s+(\\S+)\\s*$"));
    QList<Division> divisions;
    divisions.reserve(lines.size());
    for (const QString &text : lines) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch())
            divisions.append({match.captured(1), match.captured(2)});
    }
    return divisions;
}

bool isMunicipality(const QString &code) {
    static const QStringList provinces{QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("31"),
                                       QStringLiteral("50")};
    return code.endsWith(QLatin1String("0000")) && provinces.contains(code.left(2));
}

QString cityCodeOf(const QString &typedCity, const QString &shortName, const QList<Division> &divisions) {
    const QString typed = typedCity.trimmed();
    for (const Division &d : divisions) {
        if (d.code.endsWith(QLatin1String("00")) && d.name == typed)
            return d.code;
    }
    if (shortName.isEmpty())
        return {};
    for (const Division &d : divisions) {
        if (isMunicipality(d.code) && d.name.startsWith(shortName))
            return d.code;
    }
    for (const Division &d : divisions) {
        if (d.code.endsWith(QLatin1String("00")) && !d.code.endsWith(QLatin1String("0000")) &&
            d.name.contains(shortName))
            return d.code;
    }
    return {};
}

} // namespace

QString divisionCodeOf(const QString &typedCity, const QString &shortName, const QString &district,
                       const QStringList &lines) {
    const QList<Division> divisions = divisionsOf(lines);
    const QString city = cityCodeOf(typedCity, shortName, divisions);
    if (city.isEmpty() || district.trimmed().isEmpty())
        return city;
    const QString prefix = isMunicipality(city) ? city.left(2) : city.left(4);
    for (const Division &d : divisions) {
        if (d.code != city && d.code.startsWith(prefix) && d.name == district.trimmed())
            return d.code;
    }
    return {};
}
