#include "places/KnownPlaces.h"

#include <QSet>

namespace {

QSet<QString> divisionNames(const QStringList &lines) {
    QSet<QString> names;
    for (const QString &line : lines) {
        const int blank = line.indexOf(QLatin1Char(' '));
        const QString name = line.mid(blank + 1).trimmed();
        if (!name.isEmpty() && name != QStringLiteral("市辖区"))
            names.insert(name);
    }
    return names;
}

// The forms of a typed city that may stand in the list: the part after a
// province and a blank, and a province written in front without a blank.
QStringList candidateNames(const QString &typed) {
    QString name = typed.trimmed();
    const int blank = name.lastIndexOf(QLatin1Char(' '));
    if (blank >= 0)
        name = name.mid(blank + 1);
    QStringList forms{name};
    if (name.size() == 4)
        forms.append(name.right(2));
    else if (name.size() == 5)
        forms.append(name.right(3));
    return forms;
}

bool isKnown(const QString &typed, const QSet<QString> &names) {
    for (const QString &form : candidateNames(typed)) {
        if (form.size() < 2)
            continue;
        if (names.contains(form))
            return true;
        // A name typed without its suffix: 广州 for 广州市, 朝阳 for 朝阳区.
        for (const QString &name : names) {
            if (name.size() > form.size() && name.startsWith(form))
                return true;
        }
    }
    return false;
}

} // namespace

QStringList unknownPlaces(const QStringList &cities, const QStringList &divisionLines) {
    const QSet<QString> names = divisionNames(divisionLines);
    QStringList unknown;
    if (names.isEmpty())
        return unknown;
    for (const QString &city : cities) {
        if (!city.trimmed().isEmpty() && !isKnown(city, names) && !unknown.contains(city.trimmed()))
            unknown.append(city.trimmed());
    }
    return unknown;
}

QString unknownPlacesQuestion(const QStringList &unknown) {
    return QStringLiteral("%1 不是已知的城市或区县，可能是把关键词填进了城市框。"
                          "选“继续”仍把它当作城市采集，选“取消”回去修改城市。")
        .arg(unknown.join(QStringLiteral("、")));
}
