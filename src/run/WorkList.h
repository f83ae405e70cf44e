#pragma once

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

// Whether city, district and keyword make an entry that splits back into them.
bool joinsIntoEntry(const QString &city, const QString &district, const QString &keyword);
