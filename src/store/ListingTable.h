#pragma once

#include "store/StoredListing.h"

#include <QStringList>
#include <QVariantList>
#include <QVector>

// Searches that take the place of the one being finished (the parts of a search
// the service cut short): they join the work list as pending searches.
struct FollowUpSearches {
    int dituType = 0;
    QStringList entries;
};

// One listing's duplicate test as a batch asks it: the rule and the four
// columns the rules compare.
struct DedupProbe {
    DedupRule rule = DedupRule::WholeRecord;
    QString title;
    QString address;
    QString mobile;
    QString phone;
};

// What the rule compares of a listing: the whole record, or of its numbers
// those it has (the phone rule's partial match: a listing with a mobile
// number alone is the same as any with that mobile number).
enum class DedupColumns { Nothing, Record, MobileAndPhone, Mobile, Phone };
DedupColumns dedupColumns(const DedupProbe &probe);
// Whether the rule calls the stored listing the same as the probe.
bool sameUnderRule(const DedupProbe &probe, const StoredListing &stored);

// The run's connection to ditudata: the duplicate test against what is stored,
// and batch writes. Raises StoreException.
class ListingTable {
public:
    virtual ~ListingTable() = default;

    // Whether ditudata already holds a listing that the rule calls the same.
    virtual bool contains(DedupRule rule, const QString &title, const QString &address, const QString &mobile,
                          const QString &phone) = 0;
    // contains() for every probe, in one statement for up to probesPerStatement
    // of them: a page's duplicate test is one round trip. One answer per probe.
    virtual QVector<bool> containing(const QVector<DedupProbe> &probes) = 0;
    static constexpr int probesPerStatement = 500;
    // Writes every listing in one transaction: all of them or, when it raises,
    // none. Returns how many were left out because another instance sharing the
    // store had kept the same listing (its dedupKey) in the meantime.
    virtual int write(const QVector<StoredListing> &listings) = 0;
    // write(), and in the same transaction the search in progress leaves the
    // work list: a search is never done without its listings, nor its listings
    // kept twice when it is done again after a crash. Its follow-ups join the
    // work list in the same transaction, so a search that was split is never
    // done without its parts, nor split twice.
    virtual int writeFinishingSearch(const QVector<StoredListing> &listings,
                                     const FollowUpSearches &followUps) = 0;
    // RunStore::renewLease() through this connection, so that a lease is
    // kept wherever the listings are written; true on a store without leases.
    virtual bool renewLease() { return true; }
    // After a failed write: the connection cannot be trusted with another
    // statement and is to be opened afresh.
    virtual bool isBroken() const = 0;
};

// The SQL of the duplicate test on dwz.db: the query and its values, or nothing
// when the listing has no number to compare (?-placeholders). PgListingTable
// asks the same through indexes of hashes.
struct DedupQuery {
    const char *sql = nullptr;
    QVector<QString> values;
};
DedupQuery dedupQuery(DedupRule rule, const QString &title, const QString &address, const QString &mobile,
                      const QString &phone);

// The SQL of containing(): statements of up to probesPerStatement probes each
// that return the index of every probe ditudata holds a listing for; probes
// with nothing to compare ask nothing. postgres: the comparisons go through
// the md5 indexes and the values are typed.
struct DedupBatchQuery {
    QString sql;
    QVariantList values;
};
QVector<DedupBatchQuery> dedupBatchQueries(const QVector<DedupProbe> &probes, bool postgres);

// What the rule compares, as one short text (a hash): two listings the rule
// calls the same have the same key (for PhoneOnly, those with the same
// numbers). Empty when there is no number to compare.
QString dedupKey(DedupRule rule, const QString &title, const QString &address, const QString &mobile,
                 const QString &phone);
