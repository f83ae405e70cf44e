#include "store/KeyUsage.h"

#include "store/SQLiteWrapper.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFileInfo>

namespace {
const QString createKeyUsage =
    QStringLiteral("CREATE TABLE IF NOT EXISTS keyUsage (key_hash TEXT NOT NULL, day TEXT NOT NULL, "
                   "ditu_type INTEGER NOT NULL, requests INTEGER NOT NULL DEFAULT 0, "
                   "refusals INTEGER NOT NULL DEFAULT 0, refused_for_day INTEGER NOT NULL DEFAULT 0, "
                   "PRIMARY KEY (key_hash, day, ditu_type))");
} // namespace

QString KeyUsageBook::keyHash(const QString &key) {
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString KeyUsageBook::todayText() {
    return QDate::currentDate().toString(Qt::ISODate);
}

void KeyUsageBook::record(int dituType, const QString &key, int requests, int refusals, bool refusedForDay) {
    TSQLiteDatabase db(m_path);
    db.execSQL(createKeyUsage);
    db.execSQL(
        QStringLiteral("INSERT INTO keyUsage(key_hash, day, ditu_type, requests, refusals, refused_for_day) "
                       "VALUES(?, ?, ?, ?, ?, ?) ON CONFLICT(key_hash, day, ditu_type) DO UPDATE SET "
                       "requests = requests + excluded.requests, refusals = refusals + excluded.refusals, "
                       "refused_for_day = MAX(refused_for_day, excluded.refused_for_day)"),
        {keyHash(key), todayText(), dituType, requests, refusals, refusedForDay ? 1 : 0});
}

KeyDayUse KeyUsageBook::today(int dituType, const QString &key) const {
    KeyDayUse use;
    if (!QFileInfo::exists(m_path))
        return use;
    TSQLiteDatabase db(m_path);
    if (!db.tableExists(QStringLiteral("keyUsage")))
        return use;
    TSQLiteTable table =
        db.getTable(QStringLiteral("SELECT requests, refusals, refused_for_day FROM keyUsage "
                                   "WHERE key_hash = ? AND day = ? AND ditu_type = ?"),
                    {keyHash(key), todayText(), dituType});
    if (table.count() > 0) {
        use.requests = int(table.fieldAsInteger(QStringLiteral("requests")));
        use.refusals = int(table.fieldAsInteger(QStringLiteral("refusals")));
        use.refusedForDay = table.fieldAsInteger(QStringLiteral("refused_for_day")) != 0;
    }
    return use;
}

QString maskedKey(const QString &key) {
    return key.left(4) + QStringLiteral("…");
}
