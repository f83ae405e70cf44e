#include "sources/baidu/BaiduFetchRecipe.h"

#include "sources/FetchDataThread.h"
#include "sources/baidu/BaiduPage.h"
#include "sources/baidu/BaiduPaging.h"

namespace {

// A page that brought no answer, or one that cannot be read, is no empty page:
// it is asked for again after the run's usual pauses, and when it goes on
// failing the run stops with the reason, the search kept for later.
QString fetchWithPauses(FetchDataThread &worker, const QString &url) {
    RefusalPause pause;
    for (;;) {
        const QString result = worker.fetchPage(url);
        const std::optional<Refusal> failure = worker.lastFailure(SourceId::Baidu);
        if (result == FetchDataThread::stopResult || !failure)
            return result;
        if (!worker.pauseAfterFailure(pause, *failure))
            return FetchDataThread::stopResult;
    }
}

void walkBaiduPages(FetchDataThread &worker) {
    QString url = worker.url();
    if (isBaiduFirstPageRequest(url)) {
        fetchWithPauses(worker, url);
        return;
    }
    QString previous;
    int repeats = 0;
    for (int page = 0; page <= baiduLastPageNumber && !worker.isAborted(); ++page) {
        url = baiduPageUrl(url, page, baiduTimeStampSeconds());
        const QString result = fetchWithPauses(worker, url);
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
    const BaiduPage read = parseBaiduPage(body);
    page.unreadable = read.failure;
    for (const BaiduListing &listing : read.listings)
        page.listings.append({listing.name, listing.tel, listing.address, listing.x, listing.y});
    return page;
}

} // namespace

FetchRecipe baiduFetchRecipe() {
    return {readBaiduPage, walkBaiduPages, nullptr, nullptr, nullptr};
}
