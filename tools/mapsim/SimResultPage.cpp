#include "SimResultPage.h"

#include <algorithm>

SimResultPage simResultPage(const SimQuery &query, int total, int number, bool emptyResults) {
    SimResultPage page;
    page.pageCount = (std::max(total, 0) + SimResultPage::pageSize - 1) / SimResultPage::pageSize;
    page.number = std::clamp(number, 1, std::max(page.pageCount, 1));
    if (emptyResults)
        return page;
    const int first = (page.number - 1) * SimResultPage::pageSize;
    for (int index = first; index < std::min(total, first + SimResultPage::pageSize); ++index)
        page.listings.append(simListing(query, index));
    return page;
}

int pageNumberOf(const QString &text) {
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok && number > 0 ? number : 1;
}
