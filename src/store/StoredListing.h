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
};

enum class DedupRule { WholeRecord, PhoneOnly };
