#include "places/CityGroups.h"

#include <QRegularExpression>

namespace {

const QStringList &municipalities() {
    static const QStringList names{QStringLiteral("北京市"), QStringLiteral("天津市"),
                                   QStringLiteral("上海市"), QStringLiteral("重庆市")};
    return names;
}

// Every occurrence of the line's first six-digit run removed, the rest trimmed.
QString nameOfLine(const QString &line, const QString &code) {
    QString name = line;
    name.remove(code);
    return name.trimmed();
}

bool isProvinceLine(const QString &line) {
    return line.contains(QStringLiteral("0000"));
}

// Codes ending "00" with a non-zero fourth digit, or ending "000".
bool isPrefectureLine(const QString &line) {
    return line.indexOf(QStringLiteral("00")) == 4 || line.indexOf(QStringLiteral("000")) == 3;
}

// Grouping entries that hold no city of their own.
bool isGroupingEntry(const QString &name) {
    return name == QStringLiteral("市辖区") || name == QStringLiteral("省直辖县级行政区划");
}

} // namespace

QString municipalityGroupName() {
    return QStringLiteral("直辖市");
}

CityGroup municipalityGroup() {
    return {municipalityGroupName(), municipalities()};
}

QString shortProvinceName(const QString &name) {
    QString shortName = name;
    for (const QString &part :
         {QStringLiteral("自治区"), QStringLiteral("壮族"), QStringLiteral("维吾尔"), QStringLiteral("回族")})
        shortName.remove(part);
    return shortName;
}

void addProvinceGroups(QList<CityGroup> &groups, const QStringList &lines) {
    static const QRegularExpression sixDigits(QStringLiteral("\\d{6}"));
    for (const QString &line : lines) {
        const QRegularExpressionMatch code = sixDigits.match(line);
        if (!code.hasMatch())
            continue;
        const QString name = nameOfLine(line, code.captured());
        if (isProvinceLine(line)) {
            if (!municipalities().contains(name))
                groups.append({shortProvinceName(name), {}});
        } else if (isPrefectureLine(line) && !isGroupingEntry(name) && !groups.isEmpty()) {
            groups.last().cities.append(name);
        }
    }
}

QString selectedCityText(const QString &groupName, const QString &city, bool withProvince) {
    if (!withProvince || groupName == municipalityGroupName())
        return city;
    return groupName + QLatin1Char(' ') + city;
}
