#pragma once

#include <QString>

// The scripts the 360 Maps driver runs in the site's older page. They select
// with the script library and report through app. The result area is marked
// as asked before every search and page turn, and read only once the page has
// answered (see PageAnswerScripts.h).

// Types "city district keyword " into the search box, submits it and moves the
// run to step 3. The district is empty for a city-wide search.
QString so360SearchScript(const QString &city, const QString &district, const QString &keyword);
// Once the page has answered: reports every result item, opens all results and
// clicks the pager link reading exactly "下一页" (step 4), or finishes the
// search when there is none (step 9).
QString so360ReadScript();
