#include "store/KeyUsage.h"

#include "store/SQLiteWrapper.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFileInfo>
#include <QVariant>

namespace {
const QString createKeyUsage =
    QStringLiteral("CREATE TABLE IF NOT EXISTS keyUsage (key_hash TEXT NOT NULL, day TEXT NOT NULL, "
                   "ditu_type INTEGER NOT NULL, requests INTEGER NOT NULL DEFAULT 0, "
                   "refusals INTEGER NOT NULL DEFAULT 0, refused_for_day INTEGER NOT NULL DEFAULT 0, "
                   "PRIMARY KEY (key_hash, day, ditu_type))");

// Added later: a file written before has the table without them.
const char *const statedColumns[] = {"stated_limit", "stated_used", "stated_qps"};

bool hasStatedColumns(TSQLiteDatabase &db) {
    TSQLiteTable columns = db.getTable(QStringLiteral("PRAGMA table_info(keyUsage)"));
    for (; !columns.eof(); columns.next()) {
        if (columns.fieldAsString(QStringLiteral("name")) == QLatin1String(statedColumns[0]))
            return true;
    }
    return false;
}

void createKeyUsageTable(TSQLiteDatabase &db) {
    db.execSQL(createKeyUsage);
    if (hasStatedColumns(db))
        return;
    for (const char *column : statedColumns)
        db.execSQL(QStringLiteral("ALTER TABLE keyUsage ADD COLUMN %1 INTEGER").arg(QLatin1String(column)));
}

QVariant orNull(const std::optional<KeyAllowance> &stated, qint64 KeyAllowance::*field) {
    return stated ? QVariant((*stated).*field) : QVariant();
}
} // namespace

QString KeyUsageBook::keyHash(const QString &key) {
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString KeyUsageBook::todayText() {
    return QDate::currentDate().toString(Qt::ISODate);
}

void KeyUsageBook::record(int dituType, const QString &key, const KeyDayUse &added) {
    TSQLiteDatabase db(m_path);
    createKeyUsageTable(db);
    db.execSQL(
        QStringLiteral("INSERT INTO keyUsage(key_hash, day, ditu_type, requests, refusals, refused_for_day, "
                       "stated_limit, stated_used, stated_qps) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?) "
                       "ON CONFLICT(key_hash, day, ditu_type) DO UPDATE SET "
                       "requests = requests + excluded.requests, refusals = refusals + excluded.refusals, "
                       "refused_for_day = MAX(refused_for_day, excluded.refused_for_day), "
                       "stated_limit = COALESCE(excluded.stated_limit, stated_limit), "
                       "stated_used = COALESCE(excluded.stated_used, stated_used), "
                       "stated_qps = COALESCE(excluded.stated_qps, stated_qps)"),
        {keyHash(key), todayText(), dituType, added.requests, added.refusals, added.refusedForDay ? 1 : 0,
         orNull(added.stated, &KeyAllowance::dailyLimit), orNull(added.stated, &KeyAllowance::usedToday),
         orNull(added.stated, &KeyAllowance::perSecondLimit)});
}

KeyDayUse KeyUsageBook::today(int dituType, const QString &key) const {
    KeyDayUse use;
    if (!QFileInfo::exists(m_path))
        return use;
    TSQLiteDatabase db(m_path);
    if (!db.tableExists(QStringLiteral("keyUsage")))
        return use;
    const bool stated = hasStatedColumns(db);
    TSQLiteTable table =
        db.getTable(QStringLiteral("SELECT requests, refusals, refused_for_day%1 FROM keyUsage "
                                   "WHERE key_hash = ? AND day = ? AND ditu_type = ?")
                        .arg(stated ? QStringLiteral(", stated_limit, stated_used, stated_qps") : QString()),
                    {keyHash(key), todayText(), dituType});
    if (table.count() > 0) {
        use.requests = int(table.fieldAsInteger(QStringLiteral("requests")));
        use.refusals = int(table.fieldAsInteger(QStringLiteral("refusals")));
        use.refusedForDay = table.fieldAsInteger(QStringLiteral("refused_for_day")) != 0;
        if (stated && !table.fieldAsString(QStringLiteral("stated_limit")).isEmpty())
            use.stated = KeyAllowance{table.fieldAsInteger(QStringLiteral("stated_limit")),
                                      table.fieldAsInteger(QStringLiteral("stated_used")),
                                      table.fieldAsInteger(QStringLiteral("stated_qps"))};
    }
    return use;
}

QString maskedKey(const QString &key) {
    return key.left(4) + QStringLiteral("…");
}
