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
    // Why the answer is no result page at all (not JSON, an error the page's
    // service stated); empty for a result page, an empty one included.
    QString failure;
};

// Reads one answer of the Baidu search: escapes decoded, the escaped quotes and
// slashes dropped, then the elements of "content" in order, null ones left out.
// Members are read by name, in whatever order they come. An answer of another
// kind (result.type other than 11, a city choice say) yields nothing; one that
// is no JSON object, or states an error (result.error other than 0), fails.
BaiduPage parseBaiduPage(const QString &body);
