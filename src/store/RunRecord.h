#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What a run was started with, kept beside its work list in dwz.db so that a
// run ended by a stop, a refusal or a crash can be taken up again as it was.
struct RunParameters {
    int source = 0; // the source number, see SourceId
    QStringList cities;
    QStringList keywords;
    QStringList excludeWords;
    bool noLandline = false;
    bool contactOnly = false;
    bool countyLevel = false;
    bool dedupByPhone = false;
    int searchTotal = 0; // searches in the whole work list
    QString startedAt;   // yyyy-MM-dd HH:mm:ss
    bool splitCutSearches = true;

    bool operator==(const RunParameters &) const = default;
};

class TSQLiteDatabase;

// Replaces the stored parameters, within whatever transaction db is in.
void saveRunParameters(TSQLiteDatabase &db, const RunParameters &parameters);
// The stored parameters; nothing when none are stored or they cannot be read.
std::optional<RunParameters> loadRunParameters(const QString &databasePath);

// The parameters as kept in runParameters.parameters, and back; nothing when
// the text names no source.
QString runParametersJson(const RunParameters &parameters);
std::optional<RunParameters> runParametersFromJson(const QString &json);
