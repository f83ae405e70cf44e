#pragma once

#include <QString>

// The scripts the Sogou Maps driver runs in the site's page. They reach the
// page through $j: the page's own jQuery when it has one, otherwise the injected
// jqlite library; the page's own $ is given back (it was saved in aaa at load end).

// After a stall: resubmits a page still showing "正在加载数据" (step 5), else
// declares the search finished (step 9).
QString sogouRecoveryScript();

// Takes the current $ as $j through noConflict and gives the page its $ back.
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
