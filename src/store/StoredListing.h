#pragma once

#include <QString>

// One accepted listing as kept in ditudata.
struct StoredListing {
    QString createTime; // yyyy-MM-dd HH:mm:ss
    QString title;
    QString mobile;
    QString phone;
    QString address;
    QString url;
    QString city;
    QString keyword;
    QString datasource;
    QString x;
    QString y;
    // The listing under the run's duplicate rule (dedupKey()): a store several
    // instances write keeps one listing per key. Empty when the rule has no
    // number to compare.
    QString dedupKey = {};
};

enum class DedupRule { WholeRecord, PhoneOnly };
