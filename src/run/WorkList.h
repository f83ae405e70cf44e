#pragma once

#include "places/SearchArea.h"
#include "run/RunRequest.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The work list of a run: one entry per search, city + "@@@" + district + "@@@"
// + keyword, the district empty for a city-level search. City-major,
// keyword-minor; for each city and keyword the city-level search comes first,
// then (for a service that searches district by district) each district or
// county of the city in the division list's order.

// The division list's lines, or why it cannot be read.
struct DivisionLines {
    std::optional<QStringList> lines;
    QString error;
};

struct WorkList {
    QStringList entries;
    // Why the cities could not be split into districts (the division list could
    // not be read); they are still searched as a whole.
    QString divisionError;
};

// readDivisions is called at most once, and only when a city is to be split.
WorkList buildWorkList(const RunRequest &request, const std::function<DivisionLines()> &readDivisions);

// One entry, and its three parts back; nothing when it does not split into three.
QString workListEntry(const QString &city, const QString &district, const QString &keyword);
std::optional<QStringList> splitWorkListEntry(const QString &entry);

// A part of a search the service cut: the search confined to an area, written
// as a fourth part ("@@@" + SearchArea::toText()).
QString workListEntry(const QString &city, const QString &district, const QString &keyword,
                      const SearchArea &area);

// An entry read back: a search of its place, or of a part of it.
struct WorkListSearch {
    QString city;
    QString district;
    QString keyword;
    std::optional<SearchArea> area;
};
// Nothing when the entry is neither three parts nor three and an area.
std::optional<WorkListSearch> parseWorkListEntry(const QString &entry);

// Whether the work list of the request holds district searches of the city
// besides its own (the division list's lines as read for it).
bool citySearchedByDistricts(const RunRequest &request, const QString &city,
                             const QStringList &divisionLines);

// Whether city, district and keyword make an entry that splits back into them.
bool joinsIntoEntry(const QString &city, const QString &district, const QString &keyword);
