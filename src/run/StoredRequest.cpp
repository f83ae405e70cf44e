#include "run/StoredRequest.h"

#include <QDateTime>

RunParameters storedForm(const RunRequest &request, int searchTotal) {
    return {sourceNumber(request.source),
            request.cities,
            request.keywords,
            request.excludeWords,
            request.options.noLandline,
            request.options.contactOnly,
            request.countyLevel,
            request.options.dedupByPhone,
            searchTotal,
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
            request.splitCutSearches};
}

std::optional<RunRequest> requestFromStored(const RunParameters &stored, const RunRequest &now,
                                            const QStringList &keysForRunSource) {
    const std::optional<SourceId> source = sourceFromNumber(stored.source);
    if (!source)
        return std::nullopt;
    RunRequest request = now;
    request.source = *source;
    request.cities = stored.cities;
    request.keywords = stored.keywords;
    request.excludeWords = stored.excludeWords;
    request.options = {stored.noLandline, stored.contactOnly, stored.dedupByPhone};
    request.countyLevel = stored.countyLevel;
    request.splitCutSearches = stored.splitCutSearches;
    // Keys given for "the run's source" belong to the stored source, whatever
    // source they were guessed for when nothing was known of the stored run.
    if (!keysForRunSource.isEmpty())
        request.setKeys(*source, keysForRunSource);
    return request;
}
