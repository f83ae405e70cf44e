#pragma once

#include <QString>

// A small jQuery-style $ for the simulated service pages, inlined into them so
// the pages need nothing from outside. It offers what the drivers' scripts use:
// $(selector), $(element), [i], .length, .each, .find, .val, .click, .text,
// .html and $.noConflict(), which gives $ back to whoever held it before.
QString simDollarLibrary();

// <script> … </script> around a script text.
QString inlineScript(const QString &script);
