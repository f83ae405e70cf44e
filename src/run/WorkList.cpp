#include "run/WorkList.h"

#include "collect/InputParsing.h"
#include "places/DistrictExpansion.h"
#include "sources/SourceProfile.h"
#include "util/MemoLog.h"
#include "util/TextHelpers.h"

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

bool joinsIntoEntry(const QString &city, const QString &district, const QString &keyword) {
    return splitWorkListEntry(workListEntry(city, district, keyword)) == QStringList{city, district, keyword};
}

WorkList buildWorkList(const RunRequest &request, const std::function<DivisionLines()> &readDivisions) {
    const SourceProfile &source = sourceProfile(request.source);
    const bool expand = source.searchesDistricts(request.keysOf(request.source));
    WorkList list;
    std::optional<QStringList> divisionLines;
    bool divisionListTried = false;
    for (const QString &city : request.cities) {
        QStringList districts;
        const QString shortName = expand ? cityShortName(city) : QString();
        if (!shortName.isEmpty()) {
            if (!divisionListTried) {
                divisionListTried = true;
                DivisionLines read = readDivisions();
                divisionLines = std::move(read.lines);
                if (!divisionLines)
                    list.divisionError = read.error;
            }
            if (divisionLines)
                districts = getDistrictsOfCity(districtLookupName(city, shortName, *divisionLines),
                                               *divisionLines, request.countyLevel);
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
