#pragma once

#include "ListingGenerator.h"

#include <QList>

// One page of a simulated result list, ten listings to a page as the web pages
// show them.
struct SimResultPage {
    static constexpr int pageSize = 10;

    int number = 1; // from 1
    int pageCount = 0;
    QList<SimListing> listings;

    bool hasNext() const { return number < pageCount; }
    bool hasPrevious() const { return number > 1; }
};

// Page `number` (from 1, clamped to the pages there are) of `total` listings.
// With emptyResults the page count stays but the page holds no listings.
SimResultPage simResultPage(const SimQuery &query, int total, int number, bool emptyResults);

// Reads a page number parameter; anything but a positive number is page 1.
int pageNumberOf(const QString &text);
