#pragma once

#include <QString>

// The scripts the 360 Maps driver runs in the site's older page. They use the
// page's own $ and report through app.

// Types "city district keyword " into the search box, submits it and moves the
// run to step 3. The district is empty for a city-wide search.
QString so360SearchScript(const QString &city, const QString &district, const QString &keyword);

// Reports every result item of the shown page.
QString so360ListingScript();

// Opens all results and clicks the first pager link reading exactly "下一页".
QString so360PagingScript();
