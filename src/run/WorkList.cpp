#include "run/WorkList.h"

#include "collect/InputParsing.h"
#include "places/DistrictExpansion.h"
#include "sources/SourceProfile.h"
#include "util/MemoLog.h"
#include "util/TextHelpers.h"

#include <algorithm>

namespace {
const QString separator = QStringLiteral("@@@");
} // namespace

QString workListEntry(const QString &city, const QString &district, const QString &keyword) {
    return city + separator + district + separator + keyword;
}

std::optional<QStringList> splitWorkListEntry(const QString &entry) {
    const QStringList parts = splitString(entry, separator);
    if (parts.size() != 3)
        return std::nullopt;
    return parts;
}

QString workListEntry(const QString &city, const QString &district, const QString &keyword,
                      const SearchArea &area) {
    return workListEntry(city, district, keyword) + separator + area.toText();
}

std::optional<WorkListSearch> parseWorkListEntry(const QString &entry) {
    const QStringList parts = splitString(entry, separator);
    if (parts.size() == 3)
        return WorkListSearch{parts[0], parts[1], parts[2], std::nullopt};
    if (parts.size() != 4)
        return std::nullopt;
    std::optional<SearchArea> area = SearchArea::fromText(parts[3]);
    if (!area)
        return std::nullopt;
    return WorkListSearch{parts[0], parts[1], parts[2], area};
}

bool joinsIntoEntry(const QString &city, const QString &district, const QString &keyword) {
    return splitWorkListEntry(workListEntry(city, district, keyword)) == QStringList{city, district, keyword};
}

namespace {

// The districts the work list searches the city by; none when the source
// searches cities whole or the list does not know the city.
QStringList districtsSearched(const RunRequest &request, const QString &city, const QStringList &lines) {
    const QString shortName = cityShortName(city);
    if (shortName.isEmpty())
        return {};
    return getDistrictsOfCity(districtLookupName(city, shortName, lines), lines, request.countyLevel);
}

} // namespace

bool citySearchedByDistricts(const RunRequest &request, const QString &city,
                             const QStringList &divisionLines) {
    const SourceProfile &source = sourceProfile(request.source);
    if (!source.searchesDistricts(request.keysOf(request.source)))
        return false;
    const QStringList districts = districtsSearched(request, city, divisionLines);
    return std::any_of(districts.cbegin(), districts.cend(), [&](const QString &district) {
        return joinsIntoEntry(city, district, QStringLiteral("x"));
    });
}

WorkList buildWorkList(const RunRequest &request, const std::function<DivisionLines()> &readDivisions) {
    const SourceProfile &source = sourceProfile(request.source);
    const bool expand = source.searchesDistricts(request.keysOf(request.source));
    WorkList list;
    std::optional<QStringList> divisionLines;
    bool divisionListTried = false;
    for (const QString &city : request.cities) {
        QStringList districts;
        if (expand && !cityShortName(city).isEmpty()) {
            if (!divisionListTried) {
                divisionListTried = true;
                DivisionLines read = readDivisions();
                divisionLines = std::move(read.lines);
                if (!divisionLines)
                    list.divisionError = read.error;
            }
            if (divisionLines)
                districts = districtsSearched(request, city, *divisionLines);
        }
        for (const QString &keywordText : request.keywords) {
            const QString keyword = trimBlanks(keywordText);
            list.entries.append(workListEntry(trimBlanks(city), QString(), keyword));
            for (const QString &district : districts) {
                // A name from an edited division list that would not split back is left out;
                // the city-level search still covers it.
                if (joinsIntoEntry(city, district, keyword))
                    list.entries.append(workListEntry(city, district, keyword));
                else
                    addMemoLog(QStringLiteral("district skipped: ") + district);
            }
        }
    }
    return list;
}
