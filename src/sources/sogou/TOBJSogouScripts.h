#pragma once

#include <QString>

// The scripts the Sogou Maps driver runs in the site's page, beside `app` in the
// program's own script world. They reach the page's elements through $j, the
// jqlite library injected there.

// After a stall: resubmits a page still showing "正在加载数据" (step 5), else
// declares the search finished (step 9).
QString sogouRecoveryScript();

// Takes the library's $ as $j through noConflict.
QString sogouTakeLibraryScript();

// Asks for the library (step 20) when $j could not be set.
QString sogouLibraryCheckScript();

// Submits the city name, which switches the page to that city (step 21).
QString sogouCityScript(const QString &city);

// Submits "district keyword " once the city label matches the city (step 3);
// until then "city district keyword ", leaving the step at 21.
QString sogouQueryScript(const QString &city, const QString &district, const QString &keyword);

// Opens more results when offered, otherwise reports the shown items (step 4).
QString sogouListingScript();

// Pages on (step 3); on the last of several pages finishes the search (step 9).
QString sogouPagingScript();
