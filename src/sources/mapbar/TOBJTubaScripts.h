#pragma once

#include <QString>

// The search address and the scripts of the Mapbar driver. The scripts use the
// page's own $ and report through app.

// baseUrl + "/search/#c=CITY&k=QUERY&pn=1&rn=10&wf=ls", where QUERY is the
// district directly followed by the keyword, or the keyword alone. City and
// query go in as they are: the page reads them from the fragment.
QString mapbarSearchAddress(const QString &baseUrl, const QString &city, const QString &district,
                            const QString &keyword);

// Reports every result item with its title, phone, address and link address.
QString mapbarListingScript();

// Clicks the first pager link reading exactly ">" and sets step 1.
QString mapbarPagingScript();
