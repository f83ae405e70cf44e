#pragma once

#include <QString>

// The scripts the Sogou Maps driver runs in the site's page, beside `app` in the
// program's own script world. They reach the page's elements through $j, the
// jqlite library injected there. A search or page is asked for with the result
// area marked as asked (see PageAnswerScripts.h), and read only once the page
// has answered.

// After a stall: sends the search again when the page has not answered it
// (step 5); an answered page is left to the reading script.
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
// Once the page has answered: opens more results when offered, otherwise
// reports the shown items and asks for the next page (step 4) or, on the last,
// finishes the search (step 9).
QString sogouReadScript();
