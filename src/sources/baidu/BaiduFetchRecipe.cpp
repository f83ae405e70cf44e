#include "sources/baidu/BaiduFetchRecipe.h"

#include "sources/baidu/BaiduPage.h"
#include "sources/baidu/BaiduPaging.h"

namespace {

void walkBaiduPages(FetchDataThread &worker) {
    QString url = worker.url();
    if (isBaiduFirstPageRequest(url)) {
        worker.fetchPage(url);
        return;
    }
    QString previous;
    int repeats = 0;
    for (int page = 0; page <= baiduLastPageNumber && !worker.isAborted(); ++page) {
        url = baiduPageUrl(url, page, baiduTimeStampSeconds());
        const QString result = worker.fetchPage(url);
        if (result == FetchDataThread::stopResult)
            return;
        // The same first title (or none) four times in a row: past the last page.
        repeats = result == previous ? repeats + 1 : 0;
        previous = result;
        if (repeats >= baiduRepeatsBeforeEnd)
            return;
    }
}

FetchedPage readBaiduPage(const QString &body) {
    // Each listing is handed over as it stands in the page; a page cut short by a
    // bad coordinate still hands over the listings before it.
    FetchedPage page;
    for (const BaiduListing &listing : parseBaiduPage(body).listings)
        page.listings.append({listing.name, listing.tel, listing.address, listing.x, listing.y});
    return page;
}

} // namespace

FetchRecipe baiduFetchRecipe() {
    return {readBaiduPage, walkBaiduPages, nullptr, nullptr, nullptr};
}
