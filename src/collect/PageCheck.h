#pragma once

#include <QString>
#include <QStringList>

// What the hidden browser found in a page of a source that has finished
// loading in the main frame.
struct PageCheck {
    QString url;               // where the page ended up, after any redirect
    int httpStatus = 0;        // the main frame's HTTP status, 0 when unknown
    bool verification = false; // a verification check (slider, captcha, login) instead of the page
    QStringList missing;       // elements the source's scripts use that the page lacks
    QString loadError;         // why the page reached no server (the network); nothing else is known then
};

// The check run in every checked page, in a script world of its own so that
// the page cannot change its answer: a JSON text {"verification": bool,
// "missing": [selectors]}.
QString pageCheckScript(const QStringList &requiredSelectors);

// Reads the answer of pageCheckScript into check.
void readPageCheck(const QString &answer, PageCheck &check);
