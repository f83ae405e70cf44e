#pragma once

#include <QString>
#include <QtGlobal>

// The paging of a captured Baidu search request: the address of result page
// pageNumber (from 0, ten listings a page). "&pn=N&" becomes the page number,
// "&nn=N&" the offset of its first listing; an "&t=N" time stamp is taken out
// and a fresh one, secondsStamp followed by "000", goes to the end. A parameter
// that ends the address (no "&" after its number) is left as it is.
QString baiduPageUrl(const QString &url, int pageNumber, qint64 secondsStamp);

// Seconds since 1970 of the local wall-clock time read as China time (UTC+8):
// the Unix time when the machine's clock runs on China time.
qint64 baiduTimeStampSeconds();

// A request for the first result page ("searchBox" and "nn=0"), fetched once.
bool isBaiduFirstPageRequest(const QString &url);
// A request for a later page ("pn=1" and "nn="), paged through.
bool isBaiduPagingRequest(const QString &url);
