#include "sources/tencent/TencentFetchRecipe.h"

#include "sources/tencent/TencentLimitHeader.h"
#include "sources/tencent/TencentPage.h"

namespace {

FetchedPage readTencentPage(const QString &body) {
    FetchedPage page;
    const TencentPage answer = parseTencentPage(body);
    if (answer.status != 0) {
        page.refusalCode = answer.status;
        page.refusalMessage = answer.message;
        return page;
    }
    if (!answer.accepted) {
        page.unreadable = answer.unreadable;
        return page;
    }
    page.total = answer.count;
    for (const TencentPlace &place : answer.places)
        page.listings.append({place.title, place.tel, place.address, place.x, place.y});
    return page;
}

void readTencentHeaders(const HttpHeaders &headers, FetchedPage &page) {
    page.allowance = parseTencentLimit(headerValue(headers, tencentLimitHeader));
}

} // namespace

FetchRecipe tencentFetchRecipe() {
    return {readTencentPage, nullptr, nullptr, nullptr, readTencentHeaders};
}
