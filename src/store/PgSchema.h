#pragma once

#include <QString>
#include <QStringList>

// The tables of dwz.db on PostgreSQL: the same names and columns, so that the
// same queries and exports work on both, and what sharing a work list needs
// (who holds a search, and until when). Unquoted names, as PostgreSQL folds them.
namespace pgschema {

inline const QStringList createTables = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS ditudata (id BIGSERIAL PRIMARY KEY, create_time VARCHAR(20), "
                   "title TEXT, mobile TEXT, phone TEXT, qq TEXT, address TEXT, url TEXT, city TEXT, "
                   "keyword TEXT, datasource TEXT, x TEXT, y TEXT)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS ditudataIdx1 ON ditudata(create_time)"),
    // The duplicate test's indexes hold hashes of the texts: an index entry has
    // a size limit that a long title or address could pass, and a write that
    // failed on it would hold every listing of its batch.
    QStringLiteral("CREATE INDEX IF NOT EXISTS ditudataDedupRecord ON ditudata(md5(title), md5(address))"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS ditudataDedupPhone ON ditudata(md5(mobile), md5(phone))"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS ditudataDedupLandline ON ditudata(md5(phone))"),
    QStringLiteral(
        "CREATE TABLE IF NOT EXISTS deepSearch (id BIGSERIAL PRIMARY KEY, title TEXT, keyword TEXT, "
        "city TEXT, flag INTEGER)"),
    // taken_by and lease_until: the instance working on a search, and until when.
    QStringLiteral("CREATE TABLE IF NOT EXISTS keywordMeta (id BIGSERIAL PRIMARY KEY, ditu_type INTEGER, "
                   "keyword TEXT, status INTEGER, type INTEGER, taken_by TEXT, lease_until TIMESTAMPTZ)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS keywordMetaPending ON keywordMeta(type, status, id)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS runParameters (id INTEGER PRIMARY KEY CHECK (id = 1), "
                   "parameters TEXT)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS keyUsage (key_hash TEXT NOT NULL, day TEXT NOT NULL, "
                   "ditu_type INTEGER NOT NULL, requests INTEGER NOT NULL DEFAULT 0, "
                   "refusals INTEGER NOT NULL DEFAULT 0, refused_for_day INTEGER NOT NULL DEFAULT 0, "
                   "stated_limit BIGINT, stated_used BIGINT, stated_qps BIGINT, "
                   "PRIMARY KEY (key_hash, day, ditu_type))"),
    // Who took part in the run and when each was last seen; ditudata.instance
    // says which instance kept a listing.
    QStringLiteral(
        "CREATE TABLE IF NOT EXISTS instances (id TEXT PRIMARY KEY, last_seen TIMESTAMPTZ NOT NULL)"),
    QStringLiteral("ALTER TABLE ditudata ADD COLUMN IF NOT EXISTS instance TEXT"),
    // The run's duplicate rule as a unique key: of two instances that write the
    // same listing at once, the second finds it kept. NULL (no number to
    // compare) never conflicts.
    QStringLiteral("ALTER TABLE ditudata ADD COLUMN IF NOT EXISTS dedup_key TEXT"),
    QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ditudataDedupKey ON ditudata(dedup_key)"),
};

// Instances starting together must not create the same table twice.
constexpr qint64 schemaLockId = 0x5175'6f72'7661'6e74; // "Quorvant"
// Planners (and clears) replacing the work list take turns.
constexpr qint64 workListLockId = 0x5175'6f72'574c'6973; // "QuorWLis"

} // namespace pgschema
