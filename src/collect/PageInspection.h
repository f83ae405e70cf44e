#pragma once

#include <QString>
#include <QStringList>

// What the hidden browser found in a page of a source that has finished
// loading in the main frame.
struct PageInspection {
    QString url;               // where the page ended up, after any redirect
    int httpStatus = 0;        // the main frame's HTTP status, 0 when unknown
    bool verification = false; // a verification check (slider, captcha, login) instead of the page
    QStringList missing;       // elements the source's scripts use that the page lacks
};

// The check run in every inspected page, in a script world of its own so that
// the page cannot change its answer: a JSON text {"verification": bool,
// "missing": [selectors]}.
QString pageInspectionScript(const QStringList &requiredSelectors);

// Reads the check's answer into inspection.
void readPageInspection(const QString &answer, PageInspection &inspection);
