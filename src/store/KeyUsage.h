#pragma once

#include "store/KeyAllowance.h"

#include <QString>
#include <optional>

// One key's use on one day.
struct KeyDayUse {
    int requests = 0;
    int refusals = 0;
    bool refusedForDay = false; // used up or not usable: passed over until tomorrow
    // The allowance the service stated with its last answer of the day, when it did.
    std::optional<KeyAllowance> stated;
};

// What one key did in a run: its requests, when the first and the last went
// out (ms of one clock), and the rate the service allows it (stated, or the
// documented one).
struct KeyRequests {
    QString key;
    int requests = 0;
    qint64 firstMs = -1;
    qint64 lastMs = -1;
    double allowedPerSecond = 0;
    QString sharesWith; // a key the service counts with this one (one account); empty for none
};

// The per-key, per-day counts of requests and refusals, and the allowance the
// service last stated for the key that day, in the table keyUsage of dwz.db. A
// key is stored only as a hash, never as it stands. Every operation opens and
// closes its own connection; a writer must not meet an open transaction of the
// listing store (flush it first).
class KeyUsageBook {
public:
    explicit KeyUsageBook(QString databasePath)
        : m_path(std::move(databasePath)) {}

    // Adds to today's counts of the key; a stated allowance replaces the one
    // stored, none keeps it.
    void record(int dituType, const QString &key, const KeyDayUse &added);
    void record(int dituType, const QString &key, int requests, int refusals, bool refusedForDay) {
        record(dituType, key, KeyDayUse{requests, refusals, refusedForDay, std::nullopt});
    }
    // Today's counts of the key; zeros when there are none.
    KeyDayUse today(int dituType, const QString &key) const;

    // The stored form of a key: SHA-256, hex.
    static QString keyHash(const QString &key);
    // Today in the form stored: yyyy-MM-dd, local time (the services count by
    // the day of China, which local time is for our users).
    static QString todayText();

private:
    QString m_path;
};

// A key as it may be shown: its first four characters and an ellipsis.
QString maskedKey(const QString &key);
