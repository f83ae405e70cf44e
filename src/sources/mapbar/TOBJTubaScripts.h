#pragma once

#include <QString>

// The scripts the Mapbar driver runs in its search page. They select with the
// script library and report through app. The result list is marked as asked
// before every search and page turn, and read only once the page has answered
// (see PageAnswerScripts.h).

// The search page's address for a city and a query ("district keyword").
QString mapbarSearchAddress(const QString &baseUrl, const QString &city, const QString &district,
                            const QString &keyword);
// Asks the page shown for another search: marks the list and changes the address.
QString mapbarAskScript(const QString &address);
// Once the page has answered: reports every result item, then clicks the pager
// link reading ">" (step 4), or finishes the search when there is none (step 9).
QString mapbarReadScript();
