#include "sources/FetchRecipes.h"

#include "sources/BaiduPage.h"
#include "sources/BaiduPaging.h"
#include "sources/TencentPage.h"
#include "sources/WorkerHandOff.h"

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

QList<FetchedListing> readBaiduPage(const QString &body) {
    // Each listing is handed over as it stands in the page; a page cut short by a
    // bad coordinate still hands over the listings before it.
    QList<FetchedListing> listings;
    for (const BaiduListing &listing : parseBaiduPage(body).listings)
        listings.append({listing.name, listing.tel, listing.address, listing.x, listing.y});
    return listings;
}

} // namespace

FetchRecipe baiduFetchRecipe() {
    return {readBaiduPage, walkBaiduPages};
}

FetchRecipe tencentFetchRecipe(std::shared_ptr<const WorkerHandOff> handOff, std::atomic<int> *total) {
    auto readPage = [handOff = std::move(handOff), total](const QString &body) {
        QList<FetchedListing> listings;
        const TencentPage page = parseTencentPage(body);
        if (!page.accepted || handOff->closed)
            return listings;
        // Only the first answer that carries a total sets it.
        if (page.count) {
            int unset = *total;
            while (unset <= 0 && !total->compare_exchange_weak(unset, *page.count)) {
            }
        }
        for (const TencentPlace &place : page.places)
            listings.append({place.title, place.tel, place.address, place.x, place.y});
        return listings;
    };
    return {readPage, nullptr};
}
