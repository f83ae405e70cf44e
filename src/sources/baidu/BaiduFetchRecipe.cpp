#include "sources/baidu/BaiduFetchRecipe.h"

#include "sources/FetchDataThread.h"
#include "sources/ServiceRefusals.h"
#include "sources/baidu/BaiduPage.h"
#include "sources/baidu/BaiduPaging.h"

namespace {

// A page that brought no answer, or one that cannot be read, is no empty page:
// it is asked for again after pauses of 1, 2, 4 and 8 seconds, and when it
// still fails the run stops with the reason, the search kept for later.
QString fetchWithPauses(FetchDataThread &worker, const QString &url) {
    constexpr int pausesBeforeStop = 4;
    for (int pause = 0;; ++pause) {
        const QString result = worker.fetchPage(url);
        const std::optional<Refusal> failure = worker.lastFailure(SourceId::Baidu);
        if (result == FetchDataThread::stopResult || !failure || worker.isAborted())
            return result;
        if (pause == pausesBeforeStop) {
            worker.reportRefusal(*failure);
            return FetchDataThread::stopResult;
        }
        const int seconds = 1 << pause;
        worker.tellRun(QStringLiteral("%1，%2 秒后继续").arg(refusalMessage(*failure)).arg(seconds));
        worker.pause(seconds * 1000);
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
