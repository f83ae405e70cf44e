#include "store/RunRecord.h"

#include "store/SQLiteWrapper.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString createTable = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS runParameters (id INTEGER PRIMARY KEY CHECK (id = 1), parameters TEXT)");

QJsonArray toJson(const QStringList &list) {
    return QJsonArray::fromStringList(list);
}

QStringList fromJson(const QJsonValue &value) {
    QStringList list;
    for (const QJsonValue &item : value.toArray())
        list.append(item.toString());
    return list;
}

} // namespace

QString runParametersJson(const RunParameters &p) {
    const QJsonObject object{
        {QStringLiteral("source"), p.source},
        {QStringLiteral("cities"), toJson(p.cities)},
        {QStringLiteral("keywords"), toJson(p.keywords)},
        {QStringLiteral("excludeWords"), toJson(p.excludeWords)},
        {QStringLiteral("noLandline"), p.noLandline},
        {QStringLiteral("contactOnly"), p.contactOnly},
        {QStringLiteral("countyLevel"), p.countyLevel},
        {QStringLiteral("dedupByPhone"), p.dedupByPhone},
        {QStringLiteral("searchTotal"), p.searchTotal},
        {QStringLiteral("splitCutSearches"), p.splitCutSearches},
        {QStringLiteral("startedAt"), p.startedAt},
    };
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

std::optional<RunParameters> runParametersFromJson(const QString &json) {
    const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
    RunParameters p;
    p.source = o.value(QStringLiteral("source")).toInt();
    p.cities = fromJson(o.value(QStringLiteral("cities")));
    p.keywords = fromJson(o.value(QStringLiteral("keywords")));
    p.excludeWords = fromJson(o.value(QStringLiteral("excludeWords")));
    p.noLandline = o.value(QStringLiteral("noLandline")).toBool();
    p.contactOnly = o.value(QStringLiteral("contactOnly")).toBool();
    p.countyLevel = o.value(QStringLiteral("countyLevel")).toBool();
    p.dedupByPhone = o.value(QStringLiteral("dedupByPhone")).toBool();
    p.searchTotal = o.value(QStringLiteral("searchTotal")).toInt();
    // Runs stored before the choice existed split as runs do now.
    p.splitCutSearches = o.value(QStringLiteral("splitCutSearches")).toBool(true);
    p.startedAt = o.value(QStringLiteral("startedAt")).toString();
    if (p.source <= 0)
        return std::nullopt;
    return p;
}

void saveRunParameters(TSQLiteDatabase &db, const RunParameters &p) {
    db.execSQL(createTable);
    db.execSQL(QStringLiteral("INSERT OR REPLACE INTO runParameters(id, parameters) VALUES(1, ?)"),
               {runParametersJson(p)});
}

std::optional<RunParameters> loadRunParameters(const QString &databasePath) {
    try {
        TSQLiteDatabase db(databasePath);
        if (!db.tableExists(QStringLiteral("runParameters")))
            return std::nullopt;
        TSQLiteTable row = db.getTable(QStringLiteral("SELECT parameters FROM runParameters WHERE id = 1"));
        if (row.eof())
            return std::nullopt;
        return runParametersFromJson(row.fieldAsString(QStringLiteral("parameters")));
    } catch (const SQLiteException &) {
        return std::nullopt;
    }
}
