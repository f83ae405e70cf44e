#include "run/RunInput.h"

#include "collect/InputParsing.h"
#include "run/WorkList.h"
#include "sources/SourceProfile.h"
#include "util/TextHelpers.h"

namespace {
constexpr int maxInputLines = 100;
} // namespace

std::optional<QStringList> initInputCity(const RunInput &input) {
    const SourceProfile &source = sourceProfile(input.source);
    if (memoLineCount(input.cityText) > maxInputLines)
        return std::nullopt;
    QStringList cities = source.wantsProvince() ? input.tickedCities : input.tickedCityNames;
    for (const QString &piece : splitInputBox(input.cityText)) {
        if (!trimBlanks(piece).isEmpty())
            cities.append(source.typedCity(piece));
    }
    return cities;
}

std::optional<QStringList> initInputKeyword(const QString &keywordText) {
    if (memoLineCount(keywordText) > maxInputLines)
        return std::nullopt;
    QStringList keywords;
    for (const QString &piece : splitInputBox(keywordText)) {
        const QString trimmed = trimBlanks(piece);
        if (!trimmed.isEmpty())
            keywords.append(trimmed);
    }
    return keywords;
}

QString firstUnsplittableInput(const QStringList &cities, const QStringList &keywords) {
    for (const QString &city : cities) {
        if (!joinsIntoEntry(trimBlanks(city), QString(), QStringLiteral("x")) ||
            !joinsIntoEntry(city, QString(), QStringLiteral("x")))
            return city;
    }
    for (const QString &keyword : keywords) {
        if (!joinsIntoEntry(QStringLiteral("x"), QString(), trimBlanks(keyword)))
            return keyword;
    }
    return QString();
}

RunInputResult requestFromInput(const RunInput &input) {
    RunInputResult result;
    // A box that holds too much starts nothing, whatever the other holds: a run
    // without the typed cities (or keywords) is not the run the user asked for.
    const std::optional<QStringList> cities = initInputCity(input);
    const std::optional<QStringList> keywords = initInputKeyword(input.keywordText);
    if (!cities)
        result.messages.append(QStringLiteral("输入太多城市，超过了%1个").arg(maxInputLines));
    if (!keywords)
        result.messages.append(QStringLiteral("输入太多关键词，超过了%1个").arg(maxInputLines));
    if (!cities || !keywords)
        return result;
    if (cities->isEmpty()) {
        result.messages.append(QStringLiteral("请选择城市或者输入城市"));
        return result;
    }
    if (keywords->isEmpty()) {
        result.messages.append(QStringLiteral("请输入关键词"));
        return result;
    }
    // Work-list entries are joined with "@@@": a name that would split wrongly is
    // refused before anything starts.
    if (const QString bad = firstUnsplittableInput(*cities, *keywords); !bad.isNull()) {
        result.messages.append(QStringLiteral("城市或关键词不能含有“@@@”，城市也不能以“@”结尾：") + bad);
        return result;
    }
    RunRequest request;
    request.source = input.source;
    request.cities = *cities;
    request.keywords = *keywords;
    const QString excludeText = trimBlanks(input.excludeText);
    request.excludeWords = excludeText.isEmpty() ? QStringList() : parseExcludeWords(excludeText);
    request.options = input.options;
    request.countyLevel = input.countyLevel;
    request.splitCutSearches = input.splitCutSearches;
    request.keyRateCap = input.keyRateCap;
    request.keys = input.keys;
    request.pausesAllowedInRow = input.pausesAllowedInRow;
    request.resume = input.resume;
    result.request = request;
    return result;
}
