#pragma once

#include <QList>
#include <QString>

// One listing of a Baidu result page as the worker hands it over: the texts as
// read, the coordinates converted to longitude and latitude when both were given.
struct BaiduListing {
    QString name;
    QString tel;
    QString address;
    QString x;
    QString y;
};

// What one result page yields. A malformed "\u" escape spoils the whole page (no
// listings); a coordinate that is not a number ends it at that element, with the
// listings before it kept and `complete` false.
struct BaiduPage {
    QList<BaiduListing> listings;
    bool complete = true;
};

// Reads one answer of the Baidu search: escapes decoded, the escaped quotes and
// slashes dropped, then the elements of "content" in order, null ones left out.
// An answer that starts with {"result": (a city choice, say) yields nothing.
BaiduPage parseBaiduPage(const QString &body);
