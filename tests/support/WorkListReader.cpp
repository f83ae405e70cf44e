#include "WorkListReader.h"

#include "store/SQLiteWrapper.h"

QStringList queuedEntries(const QString &databasePath) {
    TSQLiteDatabase db(databasePath);
    TSQLiteTable table =
        db.getTable(QStringLiteral("SELECT keyword FROM keywordMeta WHERE type=1 AND status=1 ORDER BY id"));
    QStringList entries;
    for (; !table.eof(); table.next())
        entries.append(table.fieldAsString(QStringLiteral("keyword")));
    return entries;
}
