#include "collect/InputParsing.h"

#include "util/TextHelpers.h"

QString cityShortName(const QString &text) {
    const QString t = trimBlanks(text);
    QString result;
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    if (blank >= 0) {
        result = t.mid(blank);
    } else {
        switch (t.size()) {
        case 2:
        case 3:
            result = t;
            break;
        case 4:
            result = t.right(2);
            break;
        case 5:
            result = t.right(3);
            break;
        default:
            break;
        }
    }
    return trimBlanks(result);
}

QStringList splitInputBox(const QString &text) {
    QString normalised = text;
    normalised.remove(QLatin1Char('\r'));
    normalised.replace(QLatin1Char('\n'), QLatin1Char(','));
    normalised.replace(QStringLiteral("，"), QStringLiteral(","));
    return splitString(normalised, QStringLiteral(","));
}

QStringList parseExcludeWords(const QString &text) {
    QStringList words;
    for (const QString &item : splitDelimitedText(trimBlanks(text)))
        words.append(trimBlanks(item));
    return words;
}
